#pragma once
#include "engine/core/Vec2.h"
#include "engine/input/PointerInput.h"

struct _SDL_Joystick;

namespace eng {
class Log;
}

namespace plat {

// A game controller made by SDL itself (a virtual joystick), for scripts played in the window:
// what is pressed on it reaches the game the way a real pad's buttons and stick do, through
// SDL's events and SdlPointing. It is plugged in when made and unplugged when destroyed; the
// plug-in event arrives with the next frame's events. Main thread only, after the window opened
// (SdlPointing::openPads).
class VirtualPad {
public:
    explicit VirtualPad(eng::Log& log);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    [[nodiscard]] bool plugged() const { return joystick_ != nullptr; }
    // A d-pad direction, or A for PointerKey::Finger; other keys are not on a pad.
    void button(eng::PointerKey key, bool down);
    void back(bool down);
    // The left stick, each axis -1..1, y up.
    void stick(eng::Vec2 deflection);

private:
    void set(int button, bool down);
    _SDL_Joystick* joystick_ = nullptr;
    int index_ = -1;
};

}  // namespace plat
