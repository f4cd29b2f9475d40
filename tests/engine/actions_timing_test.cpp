// Easing curves and the timing of every action at the game's frame interval (1/30 s as a float).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/FrameAnimation.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Transform.h"
#include "engine/core/Sprite.h"

namespace {

using coretest::kFrame;
using coretest::Stage;
using eng::Node;
using eng::TimedActionPtr;
using eng::Vec2;

using coretest::call;
using coretest::mk;
using coretest::seq;

// ---- easing curves ----

struct CurvePoints {
    const char* name;
    // Holds plain functions as well as lambdas, so a curve with a second parameter (elastic's
    // period) fits the same one-argument table.
    std::function<double(double)> curve;
    double at[5];  // values at 0, 0.25, 0.5, 0.75, 1, worked out from the curves' closed forms
};

// Checks each curve against fixed values, then its symmetry, then its range. The fixed points pin
// the shape at the quarters, and the later loops catch errors between them.
TEST(ActionsEasing, CurvesAtKnownPoints) {
    // The circle's root at a quarter of the way: sqrt(1 - 0.5 * 0.5), because each half of an
    // in-out curve runs at double speed.
    const double s = std::sqrt(0.75);
    // The order matters: the range check below takes the first four entries as the curves that
    // stay within 0 to 1, so a new curve that overshoots belongs after them.
    const CurvePoints curves[] = {
        {"cubic", eng::easing::cubicInOut, {0, 0.0625, 0.5, 0.9375, 1}},
        {"bounce", eng::easing::bounceInOut, {0, 0.1171875, 0.5, 0.8828125, 1}},
        {"exponential", eng::easing::exponentialInOut, {0, 0.015625, 0.5, 0.984375, 1}},
        {"circle", eng::easing::circleInOut, {0, 0.5 * (1 - s), 0.5, 0.5 * (1 + s), 1}},
        // Elastic with period 0.3 at 0.25: -0.5 * 2^-5 * sin((-0.5 - 0.075) * 2pi / 0.3).
        {"elastic 0.3", [](double t) { return eng::easing::elasticInOut(t, 0.3); },
         {0, -0.015625 * std::sin(-0.575 * 2 * M_PI / 0.3), 0.5, 1 + 0.015625 * std::sin(0.425 * 2 * M_PI / 0.3), 1}},
        {"elastic 0.45", [](double t) { return eng::easing::elasticInOut(t, 0.45); },
         {0, -0.015625 * std::sin(-0.6125 * 2 * M_PI / 0.45), 0.5, 1 + 0.015625 * std::sin(0.3875 * 2 * M_PI / 0.45), 1}},
    };
    const double ts[5] = {0, 0.25, 0.5, 0.75, 1};
    for (const auto& c : curves) {
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(c.curve(ts[i]), c.at[i], 1e-9) << c.name << " at " << ts[i];
        // In-out curves are point-symmetric about the middle.
        for (int i = 1; i < 10; ++i) {
            // Runs from 0.05 to 0.45, with 1 - t covering 0.95 down to 0.55. The middle itself is
            // in the table above.
            const double t = 0.05 * i;
            EXPECT_NEAR(c.curve(t) + c.curve(1 - t), 1.0, 1e-9) << c.name << " at " << t;
        }
    }
    // Elastic overshoots its ends; the others stay inside.
    double lo = 0, hi = 1;
    // lo and hi start at the curve's own end values, so they move only if it really leaves 0 to 1.
    for (double t = 0; t <= 1; t += 0.001) {
        lo = std::min(lo, eng::easing::elasticInOut(t, 0.3));
        hi = std::max(hi, eng::easing::elasticInOut(t, 0.3));
        // Four is the number of entries before the elastic ones in the table.
        for (int k = 0; k < 4; ++k) {
            const double v = curves[k].curve(t);
            // An assert, so a curve that leaves its range ends the test at the first bad sample
            // instead of reporting hundreds. The 1e-12 leaves room for rounding.
            ASSERT_GE(v, -1e-12) << curves[k].name << " at " << t;
            ASSERT_LE(v, 1 + 1e-12) << curves[k].name << " at " << t;
        }
    }
    // The table's elastic value at 0.25 is just -0.0078, so this limit is met by a deeper swing
    // elsewhere and needs the fine scan.
    EXPECT_LT(lo, -0.01);
    EXPECT_GT(hi, 1.01);
}

// Asks for finite results, not for particular values. The far inputs matter most for the circle:
// at -1.5 its plain formula would take the root of 1 - 9 and give NaN, which would then end up in
// a node's position or scale.
TEST(ActionsEasing, CurvesAreFiniteJustOutsideTheirRange) {
    for (double t : {-0.01, 1.01, -1.5, 2.0}) {
        EXPECT_TRUE(std::isfinite(eng::easing::circleInOut(t))) << t;
        EXPECT_TRUE(std::isfinite(eng::easing::bounceInOut(t))) << t;
        EXPECT_TRUE(std::isfinite(eng::easing::cubicInOut(t))) << t;
    }
    // A period of zero would be a divisor in the sine's argument, and the sine of infinity is NaN.
    EXPECT_TRUE(std::isfinite(eng::easing::elasticInOut(0.3, 0)));
}

// ---- single actions, frame by frame ----

using ActionsTiming = Stage;

// One row of the table below. The action comes from a factory, so it is built fresh for the node
// that setUp has just prepared.
struct TimingCase {
    const char* what;
    std::function<void(Node&)> setUp;         // start values
    std::function<TimedActionPtr()> make;
    int lastFrame;                            // the frame on which the action finishes
    std::function<double(const Node&)> read;  // the value the action drives
    // The division is in whole frames: for 15 frames it is 7, hence 7/15 of the turn in the rotate
    // case.
    double halfway;                           // value after lastFrame / 2 frames
    double end;
};

// Samples each action at three moments: halfway, one frame before its end, and on its last frame.
// Together they show that it moves evenly or along its curve, doesn't end early, and doesn't end
// late.
TEST_F(ActionsTiming, EachActionFinishesOnTheFrameItsTimeIsReached) {
    // lastFrame is the length times 30, rounded up: 0.6 s gives 18, and 0.05 s gives 1.5 and so 2.
    // The waits drive no value and read a constant 0, so for them just the finishing frame is
    // tested.
    const TimingCase cases[] = {
        {"move to", [](Node& n) { n.setPosition(10, 20); }, [] { return mk<eng::MoveTo>(1.0, Vec2{110, -80}); }, 30,
         [](const Node& n) { return n.position().x; }, 60, 110},
        {"move by", [](Node& n) { n.setPosition(10, 20); }, [] { return mk<eng::MoveBy>(0.6, Vec2{0, 50}); }, 18,
         [](const Node& n) { return n.position().y; }, 45, 70},
        {"scale to", [](Node& n) { n.setScale(2); }, [] { return mk<eng::ScaleTo>(0.3, 1.0f); }, 9,
         [](const Node& n) { return n.scaleY(); }, 2 - 4.0 / 9, 1},
        {"rotate by", [](Node& n) { n.setRotation(10); }, [] { return mk<eng::RotateBy>(0.5, 90.0f); }, 15,
         [](const Node& n) { return n.rotation(); }, 10 + 90 * 7.0 / 15, 100},
        {"rotate by, backwards", [](Node&) {}, [] { return mk<eng::RotateBy>(2.0, -720.0f); }, 60,
         [](const Node& n) { return n.rotation(); }, -360, -720},
        {"rotate to", [](Node& n) { n.setRotation(90); }, [] { return mk<eng::RotateTo>(1.0, 0.0f); }, 30,
         [](const Node& n) { return n.rotation(); }, 45, 0},
        {"fade in", [](Node& n) { n.setOpacity(0); }, [] { return mk<eng::FadeTo>(0.2, 255); }, 6,
         [](const Node& n) { return n.opacity(); }, 127.5, 255},
        {"fade out", [](Node&) {}, [] { return mk<eng::FadeTo>(0.2, 0); }, 6,
         [](const Node& n) { return n.opacity(); }, 127.5, 0},
        {"fade to", [](Node& n) { n.setOpacity(100); }, [] { return mk<eng::FadeTo>(1.0, 200); }, 30,
         [](const Node& n) { return n.opacity(); }, 150, 200},
        {"tint to", [](Node&) {}, [] { return mk<eng::TintTo>(1.0, eng::Color3{55, 255, 0}); }, 30,
         [](const Node& n) { return n.color().r; }, 155, 55},
        {"wait", [](Node&) {}, [] { return mk<eng::Wait>(1.0); }, 30, [](const Node&) { return 0.0; }, 0, 0},
        {"wait 0.05", [](Node&) {}, [] { return mk<eng::Wait>(0.05); }, 2, [](const Node&) { return 0.0; }, 0, 0},
        {"sequence of two moves", [](Node&) {},
         [] { return seq({mk<eng::MoveBy>(0.5, Vec2{10, 0}), mk<eng::MoveBy>(0.5, Vec2{10, 0})}); }, 30,
         [](const Node& n) { return n.position().x; }, 10, 20},
        {"spawn of move and fade", [](Node&) {},
         [] {
             // The fade is over at frame 15, but the spawn must last as long as its longest
             // member, so it finishes on frame 30.
             return mk<eng::Spawn>(std::vector<TimedActionPtr>{mk<eng::MoveBy>(1.0, Vec2{30, 0}),
                                                               mk<eng::FadeTo>(0.5, 0)});
         },
         30, [](const Node& n) { return n.position().x; }, 15, 30},
        {"repeat 3 of a 0.2 s move", [](Node&) {},
         [] { return mk<eng::Repeat>(mk<eng::MoveBy>(0.2, Vec2{6, 0}), 3u); }, 18,
         [](const Node& n) { return n.position().x; }, 9, 18},
        {"cubic ease over a move", [](Node&) {}, [] { return eng::Eased::cubicInOut(mk<eng::MoveTo>(1.0, Vec2{100, 0})); },
         30, [](const Node& n) { return n.position().x; }, 50, 100},
    };
    for (const auto& c : cases) {
        auto n = Node::make();
        c.setUp(*n);
        scene->addChild(n);
        // The test keeps no owner of the action, just this pointer, so it is read while the action
        // still runs and not after the last frame.
        eng::Action* a = n->runAction(c.make());
        frames(c.lastFrame / 2);
        // The wide tolerance is for the fades: halfway is 127.5, and both 127 and 128 have to
        // pass.
        EXPECT_NEAR(c.read(*n), c.halfway, 0.51) << c.what;
        // Stops one frame short of the end. For 9 frames that is 4 + 4, with the last one run
        // separately below.
        frames(c.lastFrame - c.lastFrame / 2 - 1);
        EXPECT_EQ(n->runningActionCount(), 1u) << c.what << ": finished a frame early";
        EXPECT_FALSE(a->stopped()) << c.what;
        frames(1);
        EXPECT_EQ(n->runningActionCount(), 0u) << c.what << ": not finished on frame " << c.lastFrame;
        EXPECT_NEAR(c.read(*n), c.end, 1e-4) << c.what;
        // The scene is shared by all the cases, so each one takes its node out again.
        n->removeFromParent();
    }
}

TEST_F(ActionsTiming, ZeroDurationActionsApplyOnTheFirstFrame) {
    auto n = Node::make();
    scene->addChild(n);
    // Any colour but white will do: a new node's red is already 255, as the tint case above relies
    // on, and the tint would then prove nothing.
    n->setColor({10, 20, 30});
    n->runAction(mk<eng::TintTo>(0.0, eng::Color3::white()));
    n->runAction(mk<eng::ScaleTo>(0.0, 3.0f));
    n->runAction(mk<eng::MoveTo>(-1.0, Vec2{5, 5}));  // a negative length counts as zero
    frames(1);
    EXPECT_EQ(n->color(), eng::Color3::white());
    EXPECT_EQ(n->scale(), 3.0f);
    EXPECT_EQ(n->position(), Vec2(5, 5));
    EXPECT_EQ(n->runningActionCount(), 0u);
}

// Logs the frame number at which each step runs. Steps without length run in the same frame as the
// wait before them ends, in their order in the sequence.
TEST_F(ActionsTiming, InstantStepsInASequenceRunOnTheFrameTheirTimeIsReached) {
    auto n = Node::make();
    scene->addChild(n);
    // Declared outside the loop because the callbacks read it by reference: they log the frame
    // being ticked, not the one on which they were made.
    int frame = 0;
    std::vector<std::string> log;
    auto mark = [&](const char* what) { return call([&log, &frame, what] { log.push_back(std::to_string(frame) + what); }); };
    n->runAction(seq({mark("a"), mk<eng::Wait>(1.0), mark("b"), mark("c"), mk<eng::Wait>(0.5), mark("d"),
                      mk<eng::Hide>(), mk<eng::Wait>(0.1), mk<eng::Show>(), mark("e")}));
    bool hiddenSeen = false;
    for (frame = 1; frame <= 60; ++frame) {
        engine.tick(kFrame);
        // Hide runs on frame 45 and Show on frame 48, so the node is seen hidden after frames 45
        // to 47.
        if (!n->visible()) hiddenSeen = true;
    }
    // The waits add up to 1.0, 1.5 and 1.6 s, which are frames 30, 45 and 48. The first mark has
    // nothing before it and runs in the first tick.
    EXPECT_EQ(log, (std::vector<std::string>{"1a", "30b", "30c", "45d", "48e"}));
    EXPECT_TRUE(hiddenSeen);
    EXPECT_TRUE(n->visible());
}

// The same total wait is split and nested in different ways, each with its own rounding of the
// sums. A total that came out a hair too long would fire one frame late.
TEST_F(ActionsTiming, WaitThenCallFiresAtExactlyOneSecond) {
    struct Case {
        const char* what;
        // Takes the callback as an argument so that each case can put it at its own place in the
        // composition.
        std::function<TimedActionPtr(std::function<void()>)> make;
        int frame;
    };
    // The eased case still fires on frame 30 because the call sits at the very end of the inner
    // timeline, and the curve reaches 1 there. A call in the middle would be shifted by the
    // easing.
    const Case cases[] = {
        {"wait 1; call", [](auto fn) { return seq({mk<eng::Wait>(1.0), call(fn)}); }, 30},
        {"wait 0.5; wait 0.5; call", [](auto fn) { return seq({mk<eng::Wait>(0.5), mk<eng::Wait>(0.5), call(fn)}); }, 30},
        {"nested: [[wait 0.3; wait 0.4]; wait 0.3; call]",
         [](auto fn) { return seq({seq({mk<eng::Wait>(0.3), mk<eng::Wait>(0.4)}), mk<eng::Wait>(0.3), call(fn)}); }, 30},
        {"wait 1; call; wait 1", [](auto fn) { return seq({mk<eng::Wait>(1.0), call(fn), mk<eng::Wait>(1.0)}); }, 30},
        {"spawn [wait 1; call]", [](auto fn) { return mk<eng::Spawn>(std::vector<TimedActionPtr>{seq({mk<eng::Wait>(1.0), call(fn)})}); }, 30},
        {"eased [wait 1; call]", [](auto fn) { return eng::Eased::cubicInOut(seq({mk<eng::Wait>(1.0), call(fn)})); }, 30},
        {"wait 4; call", [](auto fn) { return seq({mk<eng::Wait>(4.0), call(fn)}); }, 120},
        {"wait 1.5 (0.3 x 5); call", [](auto fn) {
             return seq({mk<eng::Wait>(0.3), mk<eng::Wait>(0.3), mk<eng::Wait>(0.3), mk<eng::Wait>(0.3),
                         mk<eng::Wait>(0.3), call(fn)});
         }, 45},
    };
    for (const auto& c : cases) {
        auto n = Node::make();
        scene->addChild(n);
        int frame = 0;
        std::vector<int> fired;
        n->runAction(c.make([&] { fired.push_back(frame); }));
        // Runs past the latest expected frame, 120, so a second firing would be recorded too.
        for (frame = 1; frame <= 130; ++frame) engine.tick(kFrame);
        // Compares with a list of one number, so it checks both the frame and that the call ran
        // once. The braces matter: parentheses would make a vector of c.frame zeros.
        EXPECT_EQ(fired, std::vector<int>{c.frame}) << c.what;
        n->removeFromParent();
    }
}

TEST_F(ActionsTiming, SequencesKeepTheirExactTotalTime) {
    // 0.3 + 0.3 + 0 + 0.05 + 0.05 + 5.0: the call adds nothing.
    const auto s = seq({mk<eng::Wait>(0.3), mk<eng::MoveBy>(0.3, Vec2{1, 0}), call([] {}), mk<eng::Wait>(0.05),
                        mk<eng::FadeTo>(0.05, 0), mk<eng::Wait>(5.0)});
    EXPECT_DOUBLE_EQ(s->duration(), 5.7);
    // A spawn lasts as long as its longest member, here s, and a null member is passed over.
    const auto sp = mk<eng::Spawn>(std::vector<TimedActionPtr>{mk<eng::Wait>(0.3), s, nullptr});
    EXPECT_DOUBLE_EQ(sp->duration(), 5.7);
    EXPECT_DOUBLE_EQ(mk<eng::Repeat>(mk<eng::Wait>(0.3), 4u)->duration(), 1.2);
    EXPECT_DOUBLE_EQ(eng::Eased::bounceInOut(s)->duration(), 5.7);
    EXPECT_DOUBLE_EQ(seq({})->duration(), 0);
}

// A count of -1 turns into the largest unsigned value, which makes the repeat practically endless.
// Treated as signed it would be below zero and the move might not run at all.
TEST_F(ActionsTiming, RepeatCountIsUnsigned) {
    auto n = Node::make();
    scene->addChild(n);
    const auto r = mk<eng::Repeat>(mk<eng::MoveBy>(0.1, Vec2{1, 0}), static_cast<std::uint32_t>(-1));
    EXPECT_EQ(r->times(), 4294967295u);
    n->runAction(r);
    frames(3000);  // 100 s
    EXPECT_EQ(n->runningActionCount(), 1u);
    // 100 s hold 1000 passes of 0.1 s, each moving by 1. The tolerance takes up the rounding of
    // 3000 float steps.
    EXPECT_NEAR(n->position().x, 1000, 0.05);
}

// Checks both how often the inner callback runs and on which frames, for passes longer than a
// frame, shorter than a frame and without any length.
TEST_F(ActionsTiming, RepeatRunsItsCallbacksOncePerCycle) {
    struct Case {
        const char* what;
        double inner;
        std::uint32_t times;
        std::vector<int> frames;
    };
    // For the 0.01 s passes, the calls are due at 0.01 to 0.05 s. Frame 1 ends at 0.033 s and
    // takes three of them, frame 2 at 0.067 s takes the other two. A count of zero must finish
    // without a single call.
    const Case cases[] = {
        {"3 x [wait 0.1; call]", 0.1, 3, {3, 6, 9}},
        {"2 x [wait 0.5; call]", 0.5, 2, {15, 30}},
        {"0 x [wait 0.1; call]", 0.1, 0, {}},
        // Cycles shorter than a frame still run every callback.
        {"5 x [wait 0.01; call]", 0.01, 5, {1, 1, 1, 2, 2}},
        {"3 x [call]", 0.0, 3, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        auto n = Node::make();
        scene->addChild(n);
        int frame = 0;
        std::vector<int> fired;
        // With no wait the inner action is the bare call, which has zero length, so all its passes
        // fall into one frame. The casts give both branches the same type.
        const TimedActionPtr inner =
            c.inner > 0 ? TimedActionPtr(seq({mk<eng::Wait>(c.inner), call([&] { fired.push_back(frame); })}))
                        : TimedActionPtr(call([&] { fired.push_back(frame); }));
        n->runAction(mk<eng::Repeat>(inner, c.times));
        for (frame = 1; frame <= 40; ++frame) engine.tick(kFrame);
        EXPECT_EQ(fired, c.frames) << c.what;
        EXPECT_EQ(n->runningActionCount(), 0u) << c.what;
        n->removeFromParent();
    }
}

TEST_F(ActionsTiming, RepeatForeverCarriesTheOvershootIntoTheNextCycle) {
    auto n = Node::make();
    scene->addChild(n);
    int frame = 0;
    std::vector<int> fired;
    // 0.25 s does not divide into frames: cycles end at 7.5, 15, 22.5 ... frames.
    n->runAction(mk<eng::RepeatForever>(seq({mk<eng::Wait>(0.25), call([&] { fired.push_back(frame); })})));
    for (frame = 1; frame <= 300; ++frame) engine.tick(kFrame);
    // 300 / 7.5 = 40 cycles; with the overshoot lost there would be 37. It also keeps the loop
    // below from passing on an empty list.
    ASSERT_EQ(fired.size(), 40u);
    // Cycle i + 1 ends at 7.5 * (i + 1) frames and is seen on the next whole one: 8, 15, 23, 30
    // and so on.
    for (std::size_t i = 0; i < fired.size(); ++i)
        EXPECT_EQ(fired[i], static_cast<int>(std::ceil(7.5 * static_cast<double>(i + 1) - 1e-6))) << i;
    EXPECT_EQ(n->runningActionCount(), 1u);
}

// The curve bends the time of the sequence as a whole, not of each move: had each move been eased
// by itself, the node would be at 50 after 15 frames, not at 12.5.
TEST_F(ActionsTiming, EasingAppliesToTheWholeInnerTimeline) {
    auto n = Node::make();
    scene->addChild(n);
    n->runAction(eng::Eased::cubicInOut(seq({mk<eng::MoveBy>(1.0, Vec2{100, 0}), mk<eng::MoveBy>(1.0, Vec2{100, 0})})));
    frames(15);  // a quarter of the way: cubic gives 1/16 of the 200
    EXPECT_NEAR(n->position().x, 12.5, 0.05);
    frames(15);
    // Eased time is exactly one half here, so the first move is done and the second is about to
    // start.
    EXPECT_NEAR(n->position().x, 100, 0.05);
    frames(15);
    // Three quarters of the way the cubic gives 0.9375, and 0.9375 * 200 = 187.5.
    EXPECT_NEAR(n->position().x, 187.5, 0.05);
    frames(15);
    EXPECT_FLOAT_EQ(n->position().x, 200);
    EXPECT_EQ(n->runningActionCount(), 0u);

    // Elastic swings back before the start and beyond the end of the whole sequence.
    auto m = Node::make();
    scene->addChild(m);
    // Eased time below 0 has to carry the first move back past its start, and time above 1 the
    // second move past its target. If it were cut to 0 to 1, lo would stay 0 and hi would stop at
    // 100.
    m->runAction(eng::Eased::elasticInOut(seq({mk<eng::MoveTo>(0.5, Vec2{50, 0}), mk<eng::MoveTo>(0.5, Vec2{100, 0})}), 0.3));
    float lo = 0, hi = 0;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        lo = std::min(lo, m->position().x);
        hi = std::max(hi, m->position().x);
    }
    EXPECT_LT(lo, -0.5f);
    EXPECT_GT(hi, 100.5f);
    // The overshoot must not remain: the curve ends at exactly 1, so the node ends on the target.
    EXPECT_FLOAT_EQ(m->position().x, 100);
}

// ---- frame animations ----

TEST_F(ActionsTiming, FrameAnimationShowsEachPictureForItsDelay) {
    // Each picture has its own width, 10 to 12, so the sprite's size tells which one it took.
    std::vector<eng::TexturePtr> pics;
    for (int i = 0; i < 3; ++i) pics.push_back(std::make_shared<eng::Texture>("f" + std::to_string(i), 10 + i, 20));
    auto sprite = eng::Sprite::withTexture(std::make_shared<eng::Texture>("rest", 5, 5));
    scene->addChild(sprite);

    // A missing picture (null) is left out.
    auto anim = mk<eng::FrameAnimation>(std::vector<eng::TexturePtr>{pics[0], nullptr, pics[1], pics[2]}, 0.1);
    EXPECT_EQ(anim->frameCount(), 3u);
    EXPECT_DOUBLE_EQ(anim->duration(), 0.3);
    sprite->runAction(anim);
    std::string shown;
    for (int frame = 1; frame <= 12; ++frame) {
        frames(1);
        // Drops the leading "f", leaving the picture's number.
        shown += sprite->pictureName().substr(1) + " ";
    }
    // A picture changes on the frame its time is reached: frame 3 is at 0.1 s and already shows
    // picture 1, so picture 0 is seen for two frames and the next for three. Picture 2 comes on
    // frame 6 and stays after the animation ends on frame 9.
    EXPECT_EQ(shown, "0 0 1 1 1 2 2 2 2 2 2 2 ");
    EXPECT_EQ(sprite->contentSize(), eng::Size(12, 20)) << "the sprite takes each picture's size";

    // Two loops, then the last picture stays.
    sprite->runAction(mk<eng::FrameAnimation>(pics, 0.1, 2));
    shown.clear();
    // Two loops take 0.6 s, or 18 frames; the last two show that the end doesn't bring back an
    // earlier picture.
    for (int frame = 1; frame <= 20; ++frame) {
        frames(1);
        shown += sprite->pictureName().substr(1) + " ";
    }
    // The second loop's picture 0 gets its full three frames, 9 to 11, because the loop starts on
    // the very frame the first one ends.
    EXPECT_EQ(shown, "0 0 1 1 1 2 2 2 0 0 0 1 1 1 2 2 2 2 2 2 ");
}

// Covers an animation with no pictures, one on a node that can't show any, and one that goes on
// without end.
TEST_F(ActionsTiming, FrameAnimationEdgeCases) {
    auto pic = std::make_shared<eng::Texture>("only", 4, 4);
    auto sprite = eng::Sprite::withTexture(std::make_shared<eng::Texture>("rest", 5, 5));
    scene->addChild(sprite);
    // No frames: nothing changes, and a repeat of it forever does not hang.
    sprite->runAction(mk<eng::Repeat>(mk<eng::FrameAnimation>(std::vector<eng::TexturePtr>{}, 0.1), static_cast<std::uint32_t>(-1)));
    frames(3);
    EXPECT_EQ(sprite->pictureName(), "rest");
    // The repeat is over within three frames although its count is 4294967295, so it doesn't work
    // off empty passes one per frame.
    EXPECT_EQ(sprite->runningActionCount(), 0u);

    // A node that is not a sprite is left alone.
    auto plain = Node::make();
    scene->addChild(plain);
    plain->runAction(mk<eng::FrameAnimation>(std::vector<eng::TexturePtr>{pic}, 0.1));
    // The animation still takes its 0.1 s, three frames, and then leaves the node like any other
    // action.
    frames(5);
    EXPECT_EQ(plain->runningActionCount(), 0u);

    // Repeated forever (the unsigned -1), the pictures cycle without end.
    std::vector<eng::TexturePtr> pics{std::make_shared<eng::Texture>("a", 1, 1), std::make_shared<eng::Texture>("b", 1, 1)};
    sprite->runAction(mk<eng::Repeat>(mk<eng::FrameAnimation>(pics, 0.1), static_cast<std::uint32_t>(-1)));
    std::string shown;
    for (int frame = 1; frame <= 600; ++frame) {
        frames(1);
        // Keeps the last 12 frames, two full cycles of six, after 98 cycles have gone by, so a
        // slow drift would show as a shifted pattern.
        if (frame > 588) shown += sprite->pictureName();
    }
    // Frame k shows picture floor(k / 3) mod 2.
    EXPECT_EQ(shown, "aabbbaaabbba");
    EXPECT_EQ(sprite->runningActionCount(), 1u);
}

}  // namespace
