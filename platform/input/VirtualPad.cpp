/*
 * Plugs a virtual joystick into SDL and sets its buttons and left stick from pointer keys and
 * vectors. If plugging in fails, a warning is logged and the object stays usable, with its setters
 * doing nothing.
 */
#include "platform/input/VirtualPad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/util/Log.h"

namespace plat {

namespace {
// Clamping first keeps the result within Sint16; 0.5 gives 16383.5, rounded to 16384. The lowest
// value is -32767, so a full push reads back as about -0.99997 on the negative side.
Sint16 axis(float v) { return static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }
}  // namespace

VirtualPad::VirtualPad(eng::Log& log) {
    // The script runs whether or not the window has the focus; so does its pad.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // The counts cover SDL's whole controller enumerations, so the setters can use controller
    // constants directly as joystick indexes.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "script pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    if (!joystick_) {
        // Logged before detaching, so that SDL_GetError() still tells of the failed step.
        log.warning(std::string("cannot plug in the script's pad: ") + SDL_GetError());
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    }
}

VirtualPad::~VirtualPad() {
    if (!joystick_) return;
    // The id must be read before closing, as the joystick pointer is not valid afterwards.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    // The device index may have moved since; find it again by the instance.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
}

// SDL applies the value at its next joystick update, so a press and release with no update between
// them produce no event.
void VirtualPad::set(int button, bool down) {
    if (joystick_) SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
}

void VirtualPad::button(eng::PointerKey key, bool down) {
    switch (key) {
        case eng::PointerKey::Finger: set(SDL_CONTROLLER_BUTTON_A, down); break;
        case eng::PointerKey::Left: set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, down); break;
        case eng::PointerKey::Right: set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, down); break;
        case eng::PointerKey::Up: set(SDL_CONTROLLER_BUTTON_DPAD_UP, down); break;
        case eng::PointerKey::Down: set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, down); break;
        default: break;
    }
}

void VirtualPad::back(bool down) { set(SDL_CONTROLLER_BUTTON_B, down); }

void VirtualPad::stick(eng::Vec2 v) {
    if (!joystick_) return;
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, axis(v.x));
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, axis(-v.y));  // SDL's y grows down
}

}  // namespace plat
