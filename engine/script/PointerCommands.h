#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/input/PointerInput.h"

namespace eng {

class Engine;

// The script commands that work the pointer the way the keyboard and a gamepad do:
//   hold KEY / release KEY   KEY: left right up down upleft upright downleft downright space
//                            enter (the keyboard), pad-left pad-right pad-up pad-down pad-a
//                            pad-b (the first pad; pad-b is the back key)
//   stick X Y                the first pad's left stick, each axis -1..1, y up
//   steer POINT [WITH]       (in ScriptRunner) the arrow keys, the pad's d-pad or its stick until
//                            the pointer is on the point
namespace pointer_script {

// The script's pad, as a source of the pointer.
inline constexpr int kPad = 1;
// What `steer` moves the pointer with: the arrow keys, the pad's d-pad or its left stick.
enum class Steer : std::uint8_t { Keys, Dpad, Stick };
// The sources `steer` holds its keys and stick as, apart from those a script holds itself.
inline constexpr int kSteering = -1;
inline constexpr int kSteeringPad = -2;
// How near `steer` brings the pointer, in design units.
inline constexpr float kSteerTolerance = 3.0f;

struct Step {
    enum class Kind { Hold, Release, Stick } kind = Kind::Hold;
    std::string name;  // the key's name, for the trace
    int source = PointerInput::kKeyboard;
    PointerKey key = PointerKey::Finger;
    bool back = false;  // the pad's B: the back key rather than a pointer key
    Vec2 stick;
};

// Where the script's pad goes. Without one (headless) its keys and stick go straight into the
// pointer as sources kPad and kSteeringPad. In the window the platform gives one that works a
// pad made by SDL, so that the presses take a real pad's way; `steer` and the script's own pad
// presses then share that one pad.
struct PadHook {
    std::function<void(PointerKey key, bool down)> button;  // the d-pad's directions, and A as Finger
    std::function<void(bool down)> back;                    // B
    std::function<void(Vec2 deflection)> stick;
};

// Parses a hold, release or stick line (its words); nothing, with `error` set, when it is wrong.
[[nodiscard]] std::optional<Step> parse(const std::vector<std::string>& words, std::string& error);
[[nodiscard]] bool isCommand(const std::string& word);
void apply(Engine& engine, const Step& step, const PadHook* pad = nullptr);

// What to hold in the next frame to bring the pointer nearer the target.
//  - dx, dy: the direction keys (or d-pad buttons), each axis -1, 0 or 1. An axis the step of
//    the keys held now would overshoot is let go, so that the next press there starts slowly.
//  - stick: the stick's deflection instead, pushed fully while far and eased off near the
//    target, so that each frame covers at most half of the way left (a hand slowing down).
// `arrived` once the pointer is within kSteerTolerance (of the nearest point on the screen, for
// a target beyond its edge).
struct Steering {
    int dx = 0, dy = 0;
    Vec2 stick;
    bool arrived = false;
};
[[nodiscard]] Steering steering(const PointerInput& pointer, Vec2 target, float dt);
// Holds what steering() says with `with` (keys as source kSteering, the d-pad and stick as
// kSteeringPad, or on `pad`); true, with everything let go, on arrival.
bool steerTowards(PointerInput& pointer, Vec2 target, float dt, Steer with = Steer::Keys, const PadHook* pad = nullptr);
// Lets go of what steering holds.
void stopSteering(PointerInput& pointer, const PadHook* pad = nullptr);
// The word after `steer POINT` (keys, dpad, stick); nothing for another word.
[[nodiscard]] std::optional<Steer> steerWith(const std::string& word);

// The `pointer x|y|down|shown` query.
[[nodiscard]] std::string query(const PointerInput& pointer, const std::vector<std::string>& args, std::string& error);

}  // namespace pointer_script
}  // namespace eng
