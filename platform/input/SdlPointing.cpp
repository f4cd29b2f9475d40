/*
 * Sorts SDL events by type in handle() and passes them on as pointer calls, with window positions
 * first put through toDesign_; the pad's B button goes to the router instead. Keys are reported
 * under a source number, one for the keyboard and one for each pad, so the same direction held on
 * two devices stays apart. padAdded() and padRemoved() keep pads_ in step with the plugged
 * controllers, and button and stick events count only for pads found there. openPads() starts the
 * SDL subsystem that these controller events depend on.
 */
#include "platform/input/SdlPointing.h"

#include <SDL.h>

#include <string>

#include "engine/input/InputRouter.h"
#include "engine/util/Log.h"
#include "platform/services/CpuFeatures.h"

namespace plat {

namespace {
using eng::PointerKey;

// Pads are sources 1, 2, ...; the keyboard is source 0.
int padSource(int instance) { return instance + 1; }

// B is absent because handle() takes it before asking here; other unlisted buttons give nothing
// and have no effect.
std::optional<PointerKey> padKey(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return PointerKey::Finger;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PointerKey::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PointerKey::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PointerKey::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PointerKey::Down;
        default: return std::nullopt;
    }
}

// Sint16 reaches one step further below zero than above, so each side has its own divisor: -32768
// gives exactly -1, 32767 exactly 1, and 0 stays 0.
float axisValue(Sint16 v) { return v < 0 ? static_cast<float>(v) / 32768.0f : static_cast<float>(v) / 32767.0f; }
}  // namespace

// The router is held as a reference to its owner's unique_ptr and looked up at each B press or
// release, so a router replaced later is picked up. That unique_ptr must outlive this object and
// be filled when such an event arrives.
SdlPointing::SdlPointing(eng::PointerInput& pointer, const std::unique_ptr<eng::InputRouter>& router, eng::Log& log,
                         std::function<eng::Vec2(float, float)> toDesign)
    : pointer_(pointer), router_(router), log_(log), toDesign_(std::move(toDesign)) {}

SdlPointing::~SdlPointing() {
    // The controllers are closed while their subsystem is still up, since quitting it first could
    // leave these handles dangling.
    for (const auto& [instance, pad] : pads_) SDL_GameControllerClose(pad);
    if (padsOpen_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlPointing::openPads() {
    // SDL counts subsystem starts, and the destructor quits just once, so a second successful
    // start would never be balanced. After a failed start the flag is still false and a later call
    // tries again.
    if (padsOpen_) return;
    settleCpuFeatures();  // SDL may watch for pads on a thread of its own
    padsOpen_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!padsOpen_) log_.warning(std::string("game controllers are not available: ") + SDL_GetError());
}

// The keypad digits act by their place around 5, so 7 is up and left in a single key; the arrow
// keys have no such diagonals.
std::optional<PointerKey> SdlPointing::keyboardKey(int scancode) {
    switch (scancode) {
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_KP_4: return PointerKey::Left;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_KP_6: return PointerKey::Right;
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_KP_8: return PointerKey::Up;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_KP_2: return PointerKey::Down;
        case SDL_SCANCODE_KP_7: return PointerKey::UpLeft;
        case SDL_SCANCODE_KP_9: return PointerKey::UpRight;
        case SDL_SCANCODE_KP_1: return PointerKey::DownLeft;
        case SDL_SCANCODE_KP_3: return PointerKey::DownRight;
        case SDL_SCANCODE_SPACE:
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_KP_5: return PointerKey::Finger;
        default: return std::nullopt;
    }
}

void SdlPointing::padAdded(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        log_.warning("cannot open game controller " + std::to_string(deviceIndex) + ": " + SDL_GetError());
        return;
    }
    // The device index is good only for opening; later events name the pad by its instance id, so
    // that is the key of pads_.
    const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads_.count(instance)) {
        SDL_GameControllerClose(pad);  // SDL counts opens; keep one
        return;
    }
    pads_[instance] = pad;
    const char* name = SDL_GameControllerName(pad);
    log_.info(std::string("game controller connected: ") + (name ? name : "(no name)"));
}

void SdlPointing::padRemoved(int instance) {
    const auto it = pads_.find(instance);
    // A pad that could not be opened was never stored, and its removal ends here.
    if (it == pads_.end()) return;
    // Once the entry is erased, handle() drops any late button-up of this pad, so whatever it
    // still holds is released first.
    pointer_.releaseSource(padSource(instance));
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
}

bool SdlPointing::handle(const SDL_Event& e, float windowWidth, float windowHeight) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const auto key = keyboardKey(e.key.keysym.scancode);
            if (!key) return false;
            if (e.type == SDL_KEYUP) pointer_.keyUp(eng::PointerInput::kKeyboard, *key);
            else if (!e.key.repeat) pointer_.keyDown(eng::PointerInput::kKeyboard, *key);
            return true;
        }
        // The mouse events SDL makes from touch-screen fingers are left out: the fingers come on their own.
        case SDL_MOUSEMOTION:
            // A mouse event that is left out still counts as handled, so the caller does not see
            // it as somebody else's.
            if (e.motion.which != SDL_TOUCH_MOUSEID && !mouseIgnored_)
                pointer_.mouseMoved(toDesign_(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseIgnored_) return true;
            const eng::Vec2 at = toDesign_(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN) pointer_.mouseDown(at);
            else pointer_.mouseUp(at);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            const eng::Vec2 at = toDesign_(e.tfinger.x * windowWidth, e.tfinger.y * windowHeight);
            // The finger id goes along so that several fingers down at once stay distinct. In a
            // window 800 wide, an x of 0.25 became window point 200 before toDesign_ was applied.
            if (e.type == SDL_FINGERDOWN) pointer_.screenDown(e.tfinger.fingerId, at);
            else if (e.type == SDL_FINGERMOTION) pointer_.screenMoved(e.tfinger.fingerId, at);
            else pointer_.screenUp(e.tfinger.fingerId, at);
            return true;
        }
        // SDL uses the same field for two things: a device index when a pad is added, an instance
        // id when one is removed.
        case SDL_CONTROLLERDEVICEADDED: padAdded(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: padRemoved(e.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // Events of a pad that is not open, such as those still queued after its removal, are
            // consumed without effect.
            if (!pads_.count(e.cbutton.which)) return true;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
                if (down) router_->keyPressed(eng::keys::Back);
                else router_->keyReleased(eng::keys::Back);
            } else if (const auto key = padKey(e.cbutton.button)) {
                if (down) pointer_.keyDown(padSource(e.cbutton.which), *key);
                else pointer_.keyUp(padSource(e.cbutton.which), *key);
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const auto it = pads_.find(e.caxis.which);
            if (it == pads_.end()) return true;
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return true;
            // Both axes as the pad has them now: one moved while the window was away is not missed.
            const float x = axisValue(SDL_GameControllerGetAxis(it->second, SDL_CONTROLLER_AXIS_LEFTX));
            const float y = axisValue(SDL_GameControllerGetAxis(it->second, SDL_CONTROLLER_AXIS_LEFTY));
            // With the stick fully up SDL reads -32768, which axisValue() makes -1 and the sign
            // change turns into +1. No dead zone is applied here.
            pointer_.stick(padSource(e.caxis.which), {x, -y});  // SDL's y grows down
            return true;
        }
        default: return false;
    }
}

}  // namespace plat
