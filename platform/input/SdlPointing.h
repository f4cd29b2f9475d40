#pragma once
#include <functional>
#include <map>
#include <optional>

#include "engine/core/Vec2.h"
#include "engine/input/PointerInput.h"

union SDL_Event;
struct _SDL_GameController;

namespace eng {
class InputRouter;
class Log;
}

namespace plat {

// Translates SDL's mouse, touch-screen, keyboard and game-controller events into the engine's
// PointerInput (and the pad's back button into the back key). Nothing here decides what a
// touch does.
//
// Keyboard: the arrow keys and the keypad's 1-4 and 6-9 move the pointer; Space, Enter and
// the keypad's Enter and 5 hold the finger down. Pads: every game controller SDL knows (its
// built-in mappings and SDL_GAMECONTROLLERCONFIG) is opened when it is plugged in; the left
// stick and the d-pad move the pointer, A holds the finger, B is the back key.
class SdlPointing {
public:
    // `toDesign` turns window points into design points.
    SdlPointing(eng::PointerInput& pointer, const std::unique_ptr<eng::InputRouter>& router, eng::Log& log,
                std::function<eng::Vec2(float x, float y)> toDesign);
    ~SdlPointing();
    SdlPointing(const SdlPointing&) = delete;
    SdlPointing& operator=(const SdlPointing&) = delete;

    // Starts SDL's game-controller support; pads present now arrive as plug-in events.
    void openPads();

    // True when the event was one of pointing (it is then handled).
    bool handle(const SDL_Event& e, float windowWidth, float windowHeight);

    [[nodiscard]] std::size_t padCount() const { return pads_.size(); }

    // Leaves the mouse's events out (a scripted run is the only pointer: the X cursor's enter
    // event, arriving late under load, would otherwise move the pointer between two steps).
    void ignoreMouse() { mouseIgnored_ = true; }

    // The pointer key of a keyboard key, if it is one (by scancode, so any layout works).
    [[nodiscard]] static std::optional<eng::PointerKey> keyboardKey(int scancode);

private:
    void padAdded(int deviceIndex);
    void padRemoved(int instance);

    eng::PointerInput& pointer_;
    const std::unique_ptr<eng::InputRouter>& router_;
    eng::Log& log_;
    std::function<eng::Vec2(float, float)> toDesign_;
    bool padsOpen_ = false;
    bool mouseIgnored_ = false;
    std::map<int, _SDL_GameController*> pads_;  // instance id → controller
};

}  // namespace plat
