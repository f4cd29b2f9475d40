// The one pointer of mouse, keyboard and pads, and the touch-screen fingers: how they move and
// which touches they make.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/PointerInput.h"
#include "engine/script/PointerCommands.h"
#include "input_fixture.h"

namespace {

using eng::PointerInput;
using eng::PointerKey;
using eng::Vec2;

// Feeds keys, sticks, mouse and screen fingers into the engine's PointerInput, ticks the engine
// and checks where the pointer went and which touches came out. PointerTest listens for these
// touches and writes them as text into the fixture's lines, in the order they arrive. Key and
// stick motion happens in the ticks, while presses and releases make their touches at once. This
// constant has to equal the frame interval that Running sets, because expected steps are computed
// from it.
constexpr float kDt = 1.0f / 30.0f;
// Stands for a pad as a source of keys. It has to differ from the other source ids used here,
// since held keys are tracked per source.
constexpr int kPad = 3;

// Records every touch as "down 0 @480,320" (id and rounded point).
class PointerTest : public inputtest::Running {
protected:
    PointerTest() {
        auto l = std::make_shared<eng::TouchListener>();
        // Makes one closure per kind of touch. Each keeps its own copy of the word, a literal, so
        // nothing refers back to this constructor's locals.
        auto note = [this](const char* what) {
            return [this, what](const eng::Touch& t) {
                lines.push_back(std::string(what) + " " + std::to_string(t.id) + " @" +
                                std::to_string(static_cast<int>(std::lround(t.location.x))) + "," +
                                std::to_string(static_cast<int>(std::lround(t.location.y))));
            };
        };
        // Began has to answer with a bool, which the closures from note do not, hence the wrapper;
        // true claims the touch.
        l->onBegan = [note](const eng::Touch& t) {
            note("down")(t);
            return true;
        };
        l->onMoved = note("move");
        l->onEnded = note("up");
        l->onCancelled = note("cancel");
        input().addTouchListenerWithPriority(l, 1);
    }
    PointerInput& p() { return engine.pointer; }
    // Lines without the moves, which depend on the motion.
    [[nodiscard]] inputtest::Lines presses() const {
        inputtest::Lines out;
        for (const auto& l : lines)
            if (!l.starts_with("move")) out.push_back(l);
        return out;
    }
};

TEST_F(PointerTest, HeldKeysCrossTheScreenInAboutASecondAndATapMovesOnlyALittle) {
    p().mouseMoved({0, 320});
    p().keyDown(PointerInput::kKeyboard, PointerKey::Right);
    int n = 0;
    // The cap of 100 frames ends the loop if the pointer never gets to the edge.
    while (p().position().x < 960 && n < 100) {
        frames(1);
        ++n;
    }
    EXPECT_GE(n, 27);  // 0.9 s
    EXPECT_LE(n, 33);  // 1.1 s
    EXPECT_EQ(p().position().x, 960) << "the pointer stays on the screen";
    frames(3);
    EXPECT_EQ(p().position().x, 960);
    p().keyUp(PointerInput::kKeyboard, PointerKey::Right);

    // One frame of a key: a few units, for fine placing; turning back starts slowly again.
    p().keyDown(PointerInput::kKeyboard, PointerKey::Left);
    frames(1);
    p().keyUp(PointerInput::kKeyboard, PointerKey::Left);
    // A first frame moves at the starting speed: 960 - 5 = 955. The speed gained on the way right
    // is not carried over.
    EXPECT_NEAR(p().position().x, 955, 0.01);
    frames(2);
    EXPECT_NEAR(p().position().x, 955, 0.01) << "a key let go stops at once";
}

TEST_F(PointerTest, DirectionsCombineAndAreOneSpeedEveryWay) {
    struct Case {
        std::vector<std::pair<int, PointerKey>> held;
        std::vector<std::pair<int, Vec2>> sticks;
        Vec2 direction;  // of the first frame's step; {0, 0} for none
    };
    // The share of each axis in a diagonal step of length 1, about 0.707, so that a diagonal is no
    // faster than a straight line.
    const float d = 1 / std::sqrt(2.0f);
    // Directions are added before the length is evened out: down-right (1, -1) and left (-1, 0)
    // leave (0, -1), straight down at full length. Left and right together cancel out.
    const std::vector<Case> cases = {
        {{{0, PointerKey::Up}}, {}, {0, 1}},
        {{{0, PointerKey::Left}, {0, PointerKey::Right}}, {}, {0, 0}},
        {{{0, PointerKey::UpLeft}}, {}, {-d, d}},
        {{{0, PointerKey::Up}, {0, PointerKey::Right}}, {}, {d, d}},
        {{{0, PointerKey::Right}, {kPad, PointerKey::Right}}, {}, {1, 0}},  // a key twice counts once
        {{{0, PointerKey::DownRight}, {kPad, PointerKey::Left}}, {}, {0, -1}},
        {{}, {{kPad, {0.15f, 0}}}, {0, 0}},  // inside the dead zone
        {{}, {{kPad, {0, -1}}}, {0, -1}},
    };
    for (const Case& c : cases) {
        // Lets go of the keys and sticks of the row before, which would otherwise add to this one.
        p().cancelAll();
        p().mouseMoved({480, 320});
        for (const auto& [source, key] : c.held) p().keyDown(source, key);
        for (const auto& [source, v] : c.sticks) p().stick(source, v);
        frames(1);
        const Vec2 step = p().position() - Vec2{480, 320};
        // Keys begin at the starting speed and have to build up, while a stick pushed to the rim
        // moves at top speed from the first frame.
        const float expected = c.sticks.empty() ? p().motion().startSpeed * kDt : p().motion().topSpeed * kDt;
        if (c.direction == Vec2{}) {
            EXPECT_EQ(step, Vec2{}) << "case " << (&c - cases.data());
        } else {
            EXPECT_NEAR(step.x, c.direction.x * expected, 0.01) << "case " << (&c - cases.data());
            EXPECT_NEAR(step.y, c.direction.y * expected, 0.01) << "case " << (&c - cases.data());
        }
    }
}

TEST_F(PointerTest, StickSpeedGrowsGentlyFromTheDeadZoneToTheRim) {
    const eng::PointerMotion m;
    EXPECT_EQ(m.stickVelocity({0.2f, 0}).length(), 0);
    // Measured from 0.2 to the rim, 0.4 is a quarter of the way (0.2 / 0.8) and 0.6 is half.
    const float quarter = m.stickVelocity({0.4f, 0}).length();
    const float half = m.stickVelocity({0.6f, 0}).length();
    EXPECT_GT(quarter, 0);
    // A straight line would give half the speed here; less than a third asks for a curve that
    // starts flat.
    EXPECT_LT(quarter, half / 3) << "near the centre the stick is for fine placing";
    EXPECT_FLOAT_EQ(m.stickVelocity({1, 0}).length(), m.topSpeed);
    // A corner position is longer than 1, about 1.41, and must not go faster than the rim.
    EXPECT_FLOAT_EQ(m.stickVelocity({1, 1}).length(), m.topSpeed);
}

TEST_F(PointerTest, EveryHolderKeepsTheOneFingerDownUntilTheLastLetsGo) {
    using Step = std::function<void(PointerInput&)>;
    const int kb = PointerInput::kKeyboard;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        inputtest::Lines touches;
    };
    // The pointer has touch id 0 and screen fingers take the lowest free id from 1 up: fingers 7
    // and 9 become 1 and 2, and when 7 lifts, finger 8 gets 1 again. Releases that come after the
    // touch has ended, as after releaseSource or cancelAll, must add no second line.
    const std::vector<Case> cases = {
        {"space down and up",
         {[=](auto& p) { p.keyDown(kb, PointerKey::Finger); }, [=](auto& p) { p.keyUp(kb, PointerKey::Finger); }},
         {"down 0 @480,320", "up 0 @480,320"}},
        {"space and enter",
         {[=](auto& p) { p.keyDown(kb, PointerKey::Finger); }, [=](auto& p) { p.keyDown(kb, PointerKey::Finger); },
          [=](auto& p) { p.keyUp(kb, PointerKey::Finger); }, [=](auto& p) { p.keyUp(kb, PointerKey::Finger); },
          [=](auto& p) { p.keyUp(kb, PointerKey::Finger); }},
         {"down 0 @480,320", "up 0 @480,320"}},
        {"mouse and a pad's A",
         {[](auto& p) { p.mouseDown({100, 100}); }, [](auto& p) { p.keyDown(kPad, PointerKey::Finger); },
          [](auto& p) { p.mouseUp({120, 100}); }, [](auto& p) { p.keyUp(kPad, PointerKey::Finger); }},
         {"down 0 @100,100", "up 0 @120,100"}},
        {"a pad unplugged while its A is down",
         {[](auto& p) { p.keyDown(kPad, PointerKey::Finger); }, [](auto& p) { p.releaseSource(kPad); },
          [](auto& p) { p.keyUp(kPad, PointerKey::Finger); }},
         {"down 0 @480,320", "up 0 @480,320"}},
        {"focus lost while space is down",
         {[=](auto& p) { p.keyDown(kb, PointerKey::Finger); }, [](auto& p) { p.cancelAll(); },
          [=](auto& p) { p.keyUp(kb, PointerKey::Finger); }, [](auto& p) { p.mouseUp({1, 1}); }},
         {"down 0 @480,320", "cancel 0 @480,320"}},
        {"touch-screen fingers beside the pointer",
         {[](auto& p) { p.screenDown(7, {10, 10}); }, [=](auto& p) { p.keyDown(kb, PointerKey::Finger); },
          [](auto& p) { p.screenDown(9, {20, 20}); }, [](auto& p) { p.screenUp(7, {11, 10}); },
          [](auto& p) { p.screenDown(8, {30, 30}); }, [](auto& p) { p.cancelAll(); }},
         {"down 1 @10,10", "down 0 @480,320", "down 2 @20,20", "up 1 @11,10", "down 1 @30,30", "cancel 0 @480,320",
          "cancel 1 @30,30", "cancel 2 @20,20"}},
    };
    for (const Case& c : cases) {
        p().cancelAll();
        p().mouseMoved({480, 320});
        // Cleared only after the reset, so that lines made by letting go or by moving the pointer
        // do not count for this row.
        lines.clear();
        for (const auto& step : c.steps) step(p());
        EXPECT_EQ(presses(), c.touches) << c.what;
        EXPECT_FALSE(p().pressed()) << c.what;
    }
}

TEST_F(PointerTest, TheHeldFingerDragsWithTheKeysAndStopsMovingWhenFocusIsLost) {
    p().mouseMoved({100, 100});
    p().keyDown(PointerInput::kKeyboard, PointerKey::Finger);
    p().keyDown(PointerInput::kKeyboard, PointerKey::Up);
    frames(3);
    // One press and one move for each of the three frames; the indices below rely on this count.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "down 0 @100,100");
    // The height is read from the pointer and rounded as the recorder does it, so the test does
    // not depend on how fast the keys speed up.
    EXPECT_EQ(lines[3], "move 0 @100," + std::to_string(static_cast<int>(std::lround(p().position().y))));
    p().cancelAll();
    const Vec2 at = p().position();
    frames(3);
    EXPECT_EQ(p().position(), at) << "keys held when the focus went are forgotten";
    // The touch is cancelled where the drag had brought it, not where it began.
    EXPECT_EQ(lines.back(), "cancel 0 @100," + std::to_string(static_cast<int>(std::lround(at.y))));
}

TEST_F(PointerTest, ATouchHidesThePointerAndTheMouseOrAKeyBringsItBack) {
    EXPECT_TRUE(p().shown());
    p().screenDown(1, {10, 10});
    EXPECT_FALSE(p().shown());
    p().screenUp(1, {10, 10});
    p().mouseMoved({20, 20});
    EXPECT_TRUE(p().shown());
    // Leaving the window hides the pointer just as a touch does, and a key shows it again without
    // the mouse.
    p().mouseLeft();
    EXPECT_FALSE(p().shown());
    p().keyDown(PointerInput::kKeyboard, PointerKey::Left);
    EXPECT_TRUE(p().shown());
}

// Steering, as the script's `steer` and the window tests use it: with the arrow keys, the d-pad
// or the stick it arrives without running past, also a few units away (fine placing) and at a
// point beyond the edge (at the edge), and lets go of everything on arrival.
TEST_F(PointerTest, SteeringArrivesNearTheTargetAndLetsGo) {
    using eng::pointer_script::Steer;
    // Pairs of the point asked for and the point to be reached. They differ only for the target
    // off the screen, which ends in the corner.
    const std::vector<std::pair<Vec2, Vec2>> cases = {
        {{481, 320}, {480, 320}},     // already there
        {{900, 40}, {900, 40}},       // far, on both axes
        {{470, 330}, {470, 330}},     // a few units
        {{485, 316}, {485, 316}},     // just beyond the tolerance
        {{1200, -50}, {960, 0}},      // beyond the corner
    };
    for (const Steer with : {Steer::Keys, Steer::Dpad, Steer::Stick}) {
        for (const auto& [target, reached] : cases) {
            const std::string what = std::to_string(static_cast<int>(with)) + " to " + std::to_string(target.x) +
                                     "," + std::to_string(target.y);
            p().cancelAll();
            p().mouseMoved({480, 320});
            int n = 0;
            // Steering goes before the tick: it sets what is held for the coming frame, and the
            // tick then moves the pointer. It returns true on arrival; the cap of 200 stops a
            // search that never ends.
            while (!eng::pointer_script::steerTowards(p(), target, kDt, with) && n < 200) {
                frames(1);
                ++n;
            }
            // Sixty frames are two seconds, so circling around the target fails even if it gets
            // there in the end.
            EXPECT_LT(n, 60) << what;
            EXPECT_NEAR(p().position().x, reached.x, eng::pointer_script::kSteerTolerance) << what;
            EXPECT_NEAR(p().position().y, reached.y, eng::pointer_script::kSteerTolerance) << what;
            const Vec2 at = p().position();
            // A key or stick still held would show as drift in these two frames.
            frames(2);
            EXPECT_EQ(p().position(), at) << "nothing is left held: " << what;
        }
    }
}

// The stick's curve and its inverse agree, so a hand can ask for any speed up to the top.
TEST_F(PointerTest, TheStickGivesEverySpeedFromACrawlToTheTop) {
    const eng::PointerMotion m;
    for (const float speed : {0.5f, 3.0f, 30.0f, 300.0f, 1200.0f}) {
        // The tolerance grows with the speed: 0.0005 at 0.5 but 1.2 at 1200.
        EXPECT_NEAR(m.stickVelocity({m.stickDeflection(speed), 0}).length(), speed, speed * 1e-3f) << speed;
    }
    // No speed asks for a centred stick, not for one resting at the edge of the dead zone.
    EXPECT_EQ(m.stickDeflection(0), 0);
    // A speed beyond the top gives full deflection and no more.
    EXPECT_FLOAT_EQ(m.stickDeflection(5000), 1);
}

}  // namespace
