#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/Vec2.h"
#include "engine/input/PointerMotion.h"
#include "engine/input/PointerPose.h"

namespace eng {

class InputRouter;
class SceneController;

// Keys of the virtual finger: eight directions and the finger itself.
enum class PointerKey : std::uint8_t { Left, Right, Up, Down, UpLeft, UpRight, DownLeft, DownRight, Finger };
inline constexpr int kPointerKeyCount = 9;

// The one place where every way of pointing becomes the touches of the input router, so the
// scenes know only touches:
//  - the pointer (the mouse, the keyboard and every gamepad move it) is touch 0; it is down
//    while anything holds it down (the mouse button, Space or Enter, a pad's A) and lifted
//    when the last of them lets go;
//  - fingers of a touch screen are touches 1, 2, ...
// Keys and sticks come from numbered sources (the keyboard is kKeyboard, each pad its own
// number), so unplugging one pad lets go of only what it held. update() moves the pointer
// by the held directions once a frame (Engine::tick calls it).
//
// The pointer is drawn by the platform where position() says, pressed() selecting the look;
// shown() is false after a touch-screen touch or once the mouse left the window, and true
// again when the mouse or the keyboard or a pad moves it. Main thread only.
class PointerInput {
public:
    static constexpr int kPointerTouch = 0;
    static constexpr int kKeyboard = 0;

    // The pointer stays inside the scenes' design area and starts at its centre.
    PointerInput(const std::unique_ptr<InputRouter>& router, const SceneController& scenes);

    void setMotion(const PointerMotion& m) { motion_ = m; }
    [[nodiscard]] const PointerMotion& motion() const { return motion_; }

    // ---- keyboard and pads ----
    void keyDown(int source, PointerKey key);
    void keyUp(int source, PointerKey key);
    // A stick's deflection, each axis -1..1, y up; {0, 0} when it rests.
    void stick(int source, Vec2 deflection);
    // Everything the source holds lets go (a pad was unplugged).
    void releaseSource(int source);

    // ---- mouse ----
    void mouseMoved(Vec2 at);
    void mouseDown(Vec2 at);
    void mouseUp(Vec2 at);
    void mouseLeft();

    // ---- touch screen ----
    void screenDown(std::int64_t finger, Vec2 at);
    void screenMoved(std::int64_t finger, Vec2 at);
    void screenUp(std::int64_t finger, Vec2 at);

    // Cancels every touch and forgets every held key, stick and button (focus lost, background).
    void cancelAll();

    // Moves the pointer by what is held for one frame of `dt` seconds.
    void update(float dt);
    // Whether update() would move the pointer (a direction key or a stick is held).
    [[nodiscard]] bool moving() const;

    // The picture the platform draws the pointer with; until it is set the pose stays plain.
    void setHand(const HandShape& hand);
    // Mirrored and turned so that the hand stays on the screen at the edges (PointerPose.h).
    [[nodiscard]] PointerPose pose() const { return pose_; }
    // How much of the hand's picture shows, 0..1 (1 without a hand).
    [[nodiscard]] float handShown() const;

    [[nodiscard]] Vec2 position() const { return at_; }
    [[nodiscard]] bool pressed() const { return down_; }
    [[nodiscard]] bool shown() const { return shown_; }
    // The point of the design area nearest to `at`: where the pointer can go.
    [[nodiscard]] Vec2 clamped(Vec2 at) const;
    // The speed the held direction keys give in the next frame (0 when none is held).
    [[nodiscard]] float keySpeed() const;

private:
    struct Source {
        std::array<int, kPointerKeyCount> keys{};
        Vec2 stick;
    };
    [[nodiscard]] Vec2 keyDirection() const;
    [[nodiscard]] int holders() const;
    void moveTo(Vec2 at);
    void settle();  // touch 0 goes down or up to match the holders

    const std::unique_ptr<InputRouter>& router_;
    const SceneController& scenes_;
    PointerMotion motion_;
    Vec2 at_;
    HandShape hand_;
    PointerPose pose_;
    bool down_ = false;
    bool mouseHeld_ = false;
    bool shown_ = true;
    std::map<int, Source> sources_;
    Vec2 heldDirection_;
    float heldFor_ = 0;
    std::map<std::int64_t, std::pair<int, Vec2>> fingers_;  // screen finger → touch id, last point
};

}  // namespace eng
