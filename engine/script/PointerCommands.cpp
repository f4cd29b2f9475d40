/*
 * Turns the words of a script line into a Step and plays it into the pointer or the script's pad,
 * and steers the pointer to a target frame by frame. parse() yields the Step that apply() plays
 * later. steerTowards() asks steering() what to hold, holds it, and is called again after each
 * frame until it returns true; a caller that gives up earlier has to call stopSteering(), or the
 * keys stay held. What is held lives in PointerInput, under sources that keep steering apart from
 * the script's own keys, or on the pad behind a PadHook.
 */
#include "engine/script/PointerCommands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Engine.h"

namespace eng::pointer_script {

namespace {

struct KeyName {
    const char* name;
    int source;
    PointerKey key;
    bool back;
};

// parse() compares these names whole and case-sensitively, and its error message lists them by
// hand, so a new row needs a change there too. space and enter give the same source and key:
// `release enter` makes the same call as `release space`.
constexpr KeyName kKeys[] = {
    {"left", PointerInput::kKeyboard, PointerKey::Left, false},
    {"right", PointerInput::kKeyboard, PointerKey::Right, false},
    {"up", PointerInput::kKeyboard, PointerKey::Up, false},
    {"down", PointerInput::kKeyboard, PointerKey::Down, false},
    {"upleft", PointerInput::kKeyboard, PointerKey::UpLeft, false},
    {"upright", PointerInput::kKeyboard, PointerKey::UpRight, false},
    {"downleft", PointerInput::kKeyboard, PointerKey::DownLeft, false},
    {"downright", PointerInput::kKeyboard, PointerKey::DownRight, false},
    {"space", PointerInput::kKeyboard, PointerKey::Finger, false},
    {"enter", PointerInput::kKeyboard, PointerKey::Finger, false},
    {"pad-left", kPad, PointerKey::Left, false},
    {"pad-right", kPad, PointerKey::Right, false},
    {"pad-up", kPad, PointerKey::Up, false},
    {"pad-down", kPad, PointerKey::Down, false},
    {"pad-a", kPad, PointerKey::Finger, false},
    {"pad-b", kPad, PointerKey::Finger, true},
};

std::optional<float> axis(const std::string& s) {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod stops at the end of an empty word just as it does after a whole number, so emptiness
    // is tested apart. NaN slips through both range tests, so isfinite() has to refuse it.
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v) || v < -1 || v > 1) return std::nullopt;
    return static_cast<float>(v);
}

constexpr PointerKey kArrows[] = {PointerKey::Left, PointerKey::Right, PointerKey::Up, PointerKey::Down};

// Whether each arrow is held when going (dx, dy).
bool heldFor(PointerKey k, int dx, int dy) {
    switch (k) {
        case PointerKey::Left: return dx < 0;
        case PointerKey::Right: return dx > 0;
        case PointerKey::Up: return dy > 0;
        case PointerKey::Down: return dy < 0;
        default: return false;
    }
}

// Holds the keys steering goes (dx, dy) with, as `source` or on the pad.
void holdSteering(PointerInput& p, int source, int dx, int dy, const PadHook* pad) {
    if (pad) {
        for (PointerKey k : kArrows) pad->button(k, heldFor(k, dx, dy));
        return;
    }
    // Everything is let go first, under both steering sources, so an arrow no longer wanted does
    // not stay down. The pad above needs no such step, as each arrow is told its state.
    stopSteering(p);
    for (PointerKey k : kArrows) {
        if (heldFor(k, dx, dy)) p.keyDown(source, k);
    }
}

}  // namespace

bool isCommand(const std::string& word) { return word == "hold" || word == "release" || word == "stick"; }

// `w` must not be empty and its first word must satisfy isCommand(): whatever is neither stick nor
// hold is taken as release.
std::optional<Step> parse(const std::vector<std::string>& w, std::string& error) {
    Step s;
    if (w[0] == "stick") {
        const auto x = w.size() == 3 ? axis(w[1]) : std::nullopt;
        const auto y = w.size() == 3 ? axis(w[2]) : std::nullopt;
        if (!x || !y) {
            error = "stick needs two numbers from -1 to 1: stick X Y";
            return std::nullopt;
        }
        s.kind = Step::Kind::Stick;
        s.source = kPad;
        s.stick = {*x, *y};
        return s;
    }
    s.kind = w[0] == "hold" ? Step::Kind::Hold : Step::Kind::Release;
    if (w.size() == 2) {
        for (const KeyName& k : kKeys) {
            if (w[1] != k.name) continue;
            s.name = k.name;
            s.source = k.source;
            s.key = k.key;
            s.back = k.back;
            return s;
        }
    }
    error = w[0] + " needs one key: left, right, up, down, upleft, upright, downleft, downright, space, enter, "
                   "pad-left, pad-right, pad-up, pad-down, pad-a or pad-b";
    return std::nullopt;
}

void apply(Engine& engine, const Step& s, const PadHook* pad) {
    PointerInput& p = engine.pointer;
    const bool down = s.kind == Step::Kind::Hold;
    // The hook takes pad steps alone; keyboard keys go to the pointer even when there is a pad.
    if (pad && s.source == kPad) {
        if (s.kind == Step::Kind::Stick) pad->stick(s.stick);
        else if (s.back) pad->back(down);
        else pad->button(s.key, down);
        return;
    }
    if (s.kind == Step::Kind::Stick) p.stick(s.source, s.stick);
    else if (s.back) down ? engine.input->keyPressed(keys::Back) : engine.input->keyReleased(keys::Back);
    else down ? p.keyDown(s.source, s.key) : p.keyUp(s.source, s.key);
}

void stopSteering(PointerInput& p, const PadHook* pad) {
    for (int source : {kSteering, kSteeringPad}) {
        for (PointerKey k : kArrows) p.keyUp(source, k);
    }
    p.stick(kSteeringPad, {});
    if (pad) {
        for (PointerKey k : kArrows) pad->button(k, false);
        pad->stick({});
    }
}

std::optional<Steer> steerWith(const std::string& word) {
    if (word == "keys") return Steer::Keys;
    if (word == "dpad") return Steer::Dpad;
    if (word == "stick") return Steer::Stick;
    return std::nullopt;
}

// `dt` must be above zero, as the stick's speed is divided by it.
Steering steering(const PointerInput& p, Vec2 target, float dt) {
    // A point past the edge of the screen is reached at the edge.
    const Vec2 d = p.clamped(target) - p.position();
    // Each axis is judged alone, so 3 units off on both counts as arrived. Past this test the
    // distance is above 3, so dividing by it below cannot be a division by zero.
    if (std::fabs(d.x) <= kSteerTolerance && std::fabs(d.y) <= kSteerTolerance) return {0, 0, {}, true};
    const float step = p.keySpeed() * dt;
    auto way = [step](float remaining) {
        // With a step of 20 units, 25 left still presses the key, but 15 left lets it go.
        if (std::fabs(remaining) <= kSteerTolerance || std::fabs(remaining) < step) return 0;
        return remaining > 0 ? 1 : -1;
    };
    const PointerMotion& m = p.motion();
    const float distance = d.length();
    // Half the distance over dt is the speed that covers half the way in one frame: 30 units at
    // 1/30 s ask for 450 units a second, capped at topSpeed.
    const Vec2 stick = d / distance * m.stickDeflection(std::fmin(m.topSpeed, distance / 2 / dt));
    // With both axes let go, nothing is held for one frame; the press after it starts slowly.
    return {way(d.x), way(d.y), stick, false};
}

bool steerTowards(PointerInput& p, Vec2 target, float dt, Steer with, const PadHook* pad) {
    const Steering s = steering(p, target, dt);
    switch (with) {
        // No pad is passed on, so the arrow keys reach the pointer even when the script has one.
        // On arrival dx and dy are 0, which lets go of all four.
        case Steer::Keys: holdSteering(p, kSteering, s.dx, s.dy, nullptr); break;
        case Steer::Dpad: holdSteering(p, kSteeringPad, s.dx, s.dy, pad); break;
        case Steer::Stick: {
            const Vec2 v = s.arrived ? Vec2{} : s.stick;
            if (pad) pad->stick(v);
            else p.stick(kSteeringPad, v);
            break;
        }
    }
    return s.arrived;
}

std::string query(const PointerInput& p, const std::vector<std::string>& args, std::string& error) {
    auto number = [](float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
        return std::string(buf);
    };
    if (args.size() == 1) {
        if (args[0] == "x") return number(p.position().x);
        if (args[0] == "y") return number(p.position().y);
        if (args[0] == "down") return p.pressed() ? "true" : "false";
        if (args[0] == "shown") return p.shown() ? "true" : "false";
        if (args[0] == "onscreen") return number(p.handShown());
        if (args[0] == "turn") return number(p.pose().turn);
        if (args[0] == "mirrored") return p.pose().mirrored ? "true" : "false";
    }
    error = "pointer needs one of x, y, down, shown, onscreen, turn, mirrored";
    return {};
}

}  // namespace eng::pointer_script
