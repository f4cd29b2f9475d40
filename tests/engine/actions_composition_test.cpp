// Actions that interact: overlapping moves, stopping from inside callbacks, nodes that go away
// while their actions run, and the long-running compositions the game's helpers build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Transform.h"

namespace {

using coretest::kFrame;
using coretest::Stage;
using eng::Node;
using eng::TimedActionPtr;
using eng::Vec2;

using coretest::call;
using coretest::mk;
using coretest::seq;

using ActionsTogether = Stage;

TEST_F(ActionsTogether, OverlappingRelativeMovesAddUp) {
    auto n = Node::make();
    n->setPosition(100, 100);
    scene->addChild(n);
    n->runAction(mk<eng::MoveBy>(1.0, Vec2{30, 0}));
    frames(10);
    n->runAction(mk<eng::MoveBy>(1.0, Vec2{0, -60}));
    n->runAction(mk<eng::MoveBy>(0.5, Vec2{12, 6}));
    frames(5);
    // Someone else sets the position in between: the moves carry on from there.
    n->setPosition(n->position() + Vec2{1000, 0});
    frames(25);
    EXPECT_FLOAT_EQ(n->position().x, 100 + 30 + 12 + 1000);
    EXPECT_FLOAT_EQ(n->position().y, 100 - 60 + 6);
    EXPECT_EQ(n->runningActionCount(), 0u);

    // Two bobs on the same node add up to a double bob that still ends where it began.
    auto m = Node::make();
    m->setPosition(10, 10);
    scene->addChild(m);
    for (int i = 0; i < 2; ++i)
        m->runAction(eng::Eased::exponentialInOut(seq({mk<eng::MoveBy>(0.3, Vec2{0, 5}), mk<eng::MoveBy>(0.3, Vec2{0, -5})})));
    frames(9);
    EXPECT_NEAR(m->position().y, 20, 1e-3);
    frames(9);
    EXPECT_FLOAT_EQ(m->position().y, 10);
}

TEST_F(ActionsTogether, ACallbackThatStopsEveryActionOfItsNode) {
    auto n = Node::make();
    scene->addChild(n);
    int after = 0, calls = 0, sideways = 0;
    n->runAction(mk<eng::MoveBy>(2.0, Vec2{60, 0}));
    n->runAction(mk<eng::RepeatForever>(seq({mk<eng::Wait>(0.2), call([&] { ++sideways; })})));
    n->runAction(mk<eng::RepeatForever>(eng::Eased::bounceInOut(seq({
        mk<eng::Wait>(0.5), call([&] {
            ++calls;
            n->stopAllActions();
            // A new action started here runs from the next frame.
            n->runAction(mk<eng::MoveBy>(0.1, Vec2{0, 9}));
        }),
        call([&] { ++after; }), mk<eng::Wait>(0.5)}))));
    frames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(after, 0) << "steps after the stop must not run";
    EXPECT_LE(sideways, 3);
    EXPECT_FLOAT_EQ(n->position().y, 9);
    EXPECT_LT(n->position().x, 30);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(ActionsTogether, AnActionThatStopsItselfFromItsOwnCallback) {
    auto n = Node::make();
    scene->addChild(n);
    eng::Action* self = nullptr;
    int ticks = 0;
    self = n->runAction(mk<eng::RepeatForever>(seq({mk<eng::Wait>(0.1), call([&] {
        if (++ticks == 3) n->stopAction(self);
    })})));
    // Another action on the node keeps going.
    n->runAction(mk<eng::MoveBy>(2.0, Vec2{60, 0}));
    frames(60);
    EXPECT_EQ(ticks, 3);
    EXPECT_FLOAT_EQ(n->position().x, 60);

    // Stopping by tag from inside, with a repeat n around it.
    auto m = Node::make();
    scene->addChild(m);
    int count = 0;
    auto r = mk<eng::Repeat>(seq({mk<eng::Wait>(0.1), call([&] {
        ++count;
        m->stopActionsByTag(7);
    })}), 10u);
    r->setTag(7);
    m->runAction(r);
    EXPECT_EQ(m->actionByTag(7), r.get());
    frames(30);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(m->actionByTag(7), nullptr);
}

TEST_F(ActionsTogether, ANodeRemovedAndDestroyedWhileItsActionRuns) {
    std::weak_ptr<Node> watch;
    int later = 0;
    {
        auto n = Node::make();
        watch = n;
        scene->addChild(n);
        n->runAction(seq({mk<eng::Wait>(0.1), mk<eng::RemoveSelf>(), call([&] { ++later; }), mk<eng::MoveBy>(1.0, Vec2{1, 1})}));
        n->runAction(mk<eng::RepeatForever>(mk<eng::RotateBy>(0.1, 10.0f)));
    }
    frames(3);
    EXPECT_TRUE(watch.expired());
    frames(5);
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(scene->children().empty());

    // A parent removed by its child's callback, taking the child with it.
    auto parent = Node::make();
    std::weak_ptr<Node> child;
    {
        auto c = Node::make();
        child = c;
        parent->addChild(c);
        Node* p = parent.get();
        c->runAction(mk<eng::Spawn>(std::vector<TimedActionPtr>{
            seq({mk<eng::Wait>(0.1), call([p] { p->removeFromParent(true); })}), mk<eng::MoveBy>(1.0, Vec2{5, 0})}));
        // A sibling that comes after the child in draw order must not step into freed memory.
        auto sibling = Node::make();
        sibling->runAction(mk<eng::RepeatForever>(mk<eng::RotateBy>(0.1, 10.0f)));
        parent->addChild(sibling);
    }
    scene->addChild(parent);
    std::weak_ptr<Node> parentWatch = parent;
    parent.reset();
    frames(3);
    EXPECT_TRUE(parentWatch.expired());
    EXPECT_TRUE(child.expired());

    // A callback that empties the whole scene, its own node included.
    for (int i = 0; i < 3; ++i) {
        auto k = Node::make();
        scene->addChild(k);
        k->runAction(seq({mk<eng::Wait>(0.1), call([this] { scene->removeAllChildren(true); }), call([&] { ++later; })}));
    }
    frames(5);
    EXPECT_TRUE(scene->children().empty());
    EXPECT_EQ(later, 0);
}

TEST_F(ActionsTogether, ARemovedNodesLastOwnerIsItsOwnCallback) {
    // The only owner of the node is a lambda of its own action: stopping the action must not
    // free the node (and the running lambda) under the running callback.
    std::weak_ptr<Node> watch;
    {
        auto n = Node::make();
        watch = n;
        scene->addChild(n);
        n->runAction(seq({mk<eng::Wait>(0.1), call([n] {
            n->removeFromParent(true);
            n->setPosition(1, 2);  // still a valid object here
        })}));
    }
    frames(4);
    EXPECT_TRUE(watch.expired());
}

// ---- the helper compositions ----

// Pulse: RepeatForever(bounce(Sequence[wait t; scaleTo s1 in t; wait t; scaleTo s2 in t])).
TEST_F(ActionsTogether, PulseRepeatsEveryFourT) {
    auto n = Node::make();
    scene->addChild(n);
    const double t = 0.3;
    n->runAction(mk<eng::RepeatForever>(eng::Eased::bounceInOut(
        seq({mk<eng::Wait>(t), mk<eng::ScaleTo>(t, 1.1f), mk<eng::Wait>(t), mk<eng::ScaleTo>(t, 1.0f)}))));
    std::vector<float> scales;
    for (int i = 0; i < 36 * 20; ++i) {
        frames(1);
        scales.push_back(n->scale());
    }
    float lo = 10, hi = 0;
    for (float s : scales) {
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    EXPECT_FLOAT_EQ(lo, 1.0f);
    EXPECT_NEAR(hi, 1.1f, 1e-6);
    // Same shape in every 1.2 s (36-frame) cycle, also after 20 cycles.
    for (std::size_t i = 0; i + 36 < scales.size(); ++i) ASSERT_NEAR(scales[i], scales[i + 36], 1e-4) << i;
    // The eased timeline: at 0.6 s (eased 0.5) the first scale is done; at 0.9 s (eased 0.8828125)
    // the last one is 53.125 % of the way back.
    EXPECT_NEAR(scales[17], 1.1f, 1e-4);
    EXPECT_NEAR(scales[26], 1.1f - 0.1f * 0.53125f, 1e-4);
    EXPECT_NEAR(scales[36 * 10 + 26], 1.1f - 0.1f * 0.53125f, 1e-4);
    // The pulse ends each cycle at s2.
    EXPECT_FLOAT_EQ(scales[35], 1.0f);
}

// Bob: RepeatForever(exponential(Sequence[moveBy (0,5) in 0.3; moveBy (0,-5) in 0.3])).
TEST_F(ActionsTogether, BobNeverDrifts) {
    for (const Vec2 start : {Vec2{480, 320}, Vec2{123.456f, 77.77f}}) {
        auto n = Node::make();
        n->setPosition(start);
        scene->addChild(n);
        n->runAction(mk<eng::RepeatForever>(
            eng::Eased::exponentialInOut(seq({mk<eng::MoveBy>(0.3, Vec2{0, 5}), mk<eng::MoveBy>(0.3, Vec2{0, -5})}))));
        auto cycle = [&] {
            std::vector<float> ys;
            for (int i = 0; i < 18; ++i) {
                frames(1);
                ys.push_back(n->position().y);
                EXPECT_EQ(n->position().x, start.x);
            }
            return ys;
        };
        const auto first = cycle();
        EXPECT_NEAR(*std::min_element(first.begin(), first.end()), start.y, 0.01);
        EXPECT_NEAR(*std::max_element(first.begin(), first.end()), start.y + 5, 1e-3);
        frames(18 * 998);
        const auto last = cycle();
        // Cycle ends stay put; mid-cycle frames differ a little because a float frame is a
        // hair longer than 1/30 s, which shifts the sampling phase over 1000 cycles.
        EXPECT_NEAR(last.front(), first.front(), 1e-3) << "drifted after 1000 cycles";
        EXPECT_NEAR(last.back(), first.back(), 1e-3) << "drifted after 1000 cycles";
        for (std::size_t i = 0; i < first.size(); ++i) EXPECT_NEAR(last[i], first[i], 0.01) << "frame " << i;
        n->removeFromParent();
    }
}

// Blink: RepeatForever(Sequence[fade in 0.05; wait t; fade out 0.05; wait 5]) on a hidden eyelid.
TEST_F(ActionsTogether, BlinkRepeatsEveryTPlusFivePointOneSeconds) {
    auto n = Node::make();
    n->setOpacity(0);
    scene->addChild(n);
    const double t = 0.07;
    n->runAction(mk<eng::RepeatForever>(seq({mk<eng::FadeTo>(0.05, 255), mk<eng::Wait>(t), mk<eng::FadeTo>(0.05, 0),
                                             mk<eng::Wait>(5.0)})));
    std::vector<int> rises;
    int visibleFrames = 0;
    bool wasVisible = false;
    const int total = 30 * 52;  // a little over ten cycles of 5.17 s
    for (int frame = 1; frame <= total; ++frame) {
        frames(1);
        const bool visible = n->opacity() > 0;
        if (visible && !wasVisible) rises.push_back(frame);
        if (visible) ++visibleFrames;
        wasVisible = visible;
    }
    ASSERT_EQ(rises.size(), 11u);
    // Cycle k starts at 5.17 k seconds; its first visible frame is the next one.
    for (std::size_t k = 0; k < rises.size(); ++k) {
        const double startFrame = 5.17 * static_cast<double>(k) * 30;
        EXPECT_EQ(rises[k], static_cast<int>(std::floor(startFrame + 1e-6)) + 1) << "cycle " << k;
    }
    // Open for about 0.17 s (five frames) of every cycle.
    EXPECT_GE(visibleFrames, 5 * 11);
    EXPECT_LE(visibleFrames, 6 * 11);
}

}  // namespace
