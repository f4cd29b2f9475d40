// Life-cycle hooks, when actions and timers of a node advance, timers, the main-thread queue
// and the seeded random source.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core_test_support.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Transform.h"

namespace {

using coretest::Journal;
using coretest::kFrame;
using coretest::probe;
using coretest::Stage;
using eng::Node;
using Lines = std::vector<std::string>;

using CoreLifeCycle = Stage;

// Drives an engine by hand, one tick of kFrame at a time, and compares what nodes, timers and
// queued work did with exact frame counts. The fixture tests put nodes into the scene that Stage
// already runs, where probes write their hooks into the shared journal. The main-thread test
// builds its own engine, and the random test needs none. Thirty ticks make one second, so a time
// of 0.1 s is reached on the third tick and one of 10 s on tick 300.
TEST_F(CoreLifeCycle, AddingAndRemovingASubtreeCallsTheHooksOnEveryNode) {
    Journal& j = journal;
    auto parent = probe("p", &j);
    parent->addChild(probe("c", &j));
    EXPECT_TRUE(j.lines.empty()) << "no hooks while outside a running tree";

    scene->addChild(parent);
    // The hooks go down the subtree in two passes: both nodes have entered before the first
    // enterDone, and both passes are over when addChild returns.
    EXPECT_EQ(j.lines, (Lines{"enter:p", "enter:c", "enterDone:p", "enterDone:c"}));
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(parent->children()[0]->isRunning());

    j.clear();
    // The local pointer keeps the parent alive after the removal, so it and its child can still be
    // asked for their state.
    parent->removeFromParent();
    EXPECT_EQ(j.lines, (Lines{"exitStart:p", "exitStart:c", "exit:p", "exit:c"}));
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(parent->children()[0]->isRunning());

    // Adding to a running node that is itself detached calls nothing.
    j.clear();
    auto other = probe("o", &j);
    parent->addChild(other);
    EXPECT_TRUE(j.lines.empty());
}

TEST_F(CoreLifeCycle, MovingANodeBetweenRunningParentsLeavesThenEnters) {
    Journal& j = journal;
    auto a = Node::make();
    auto b = Node::make();
    scene->addChild(a);
    scene->addChild(b);
    auto n = probe("n", &j);
    a->addChild(n);
    j.clear();
    b->addChild(n);
    // The journal was cleared after the first add, so all four lines come from the single call
    // b->addChild(n). It takes the node out of its old parent itself, and the exit is complete
    // before the enter begins.
    EXPECT_EQ(j.lines, (Lines{"exitStart:n", "exit:n", "enter:n", "enterDone:n"}));
    EXPECT_EQ(n->parent(), b.get());
    EXPECT_TRUE(a->children().empty());
}

TEST_F(CoreLifeCycle, ActionsAndTimersAdvanceOnlyInARunningScene) {
    auto early = Node::make();
    int earlyTicks = 0;
    // Thirty units in one second is one unit per frame, so the position also counts the frames the
    // action has lived through.
    early->runAction(std::make_shared<eng::MoveBy>(1.0, eng::Vec2{30, 0}));
    early->schedule("t", [&](float) { ++earlyTicks; });

    auto never = Node::make();
    int neverTicks = 0;
    never->runAction(std::make_shared<eng::MoveBy>(1.0, eng::Vec2{30, 0}));
    never->schedule("t", [&](float) { ++neverTicks; });

    // A child whose parent is detached does not run either.
    auto holder = Node::make();
    auto nested = Node::make();
    holder->addChild(nested);
    nested->runAction(std::make_shared<eng::MoveBy>(1.0, eng::Vec2{0, 30}));

    // If these ten frames counted, the position checked below would be 25 instead of 15.
    frames(10);
    EXPECT_EQ(early->position(), eng::Vec2(0, 0));
    EXPECT_EQ(earlyTicks, 0);

    scene->addChild(early);
    scene->addChild(holder);
    frames(15);
    EXPECT_NEAR(early->position().x, 15, 1e-3) << "started before it was added, runs from then on";
    EXPECT_EQ(earlyTicks, 15);
    EXPECT_NEAR(nested->position().y, 15, 1e-3);

    // Removed without cleanup: paused, and resumes where it stopped when added again.
    early->removeFromParent(false);
    frames(10);
    EXPECT_NEAR(early->position().x, 15, 1e-3);
    EXPECT_EQ(earlyTicks, 15);
    scene->addChild(early);
    frames(15);
    // Frames 16 to 30 of the action complete its second, so this is the end value and is compared
    // more tightly than the halfway ones.
    EXPECT_FLOAT_EQ(early->position().x, 30);
    EXPECT_EQ(earlyTicks, 30);

    EXPECT_EQ(never->position(), eng::Vec2(0, 0));
    EXPECT_EQ(neverTicks, 0);
    // An action on a node that never ran is kept waiting, neither advanced nor dropped.
    EXPECT_EQ(never->runningActionCount(), 1u);
}

TEST_F(CoreLifeCycle, RemovingWithCleanupStopsActionsAndTimersOfTheSubtree) {
    auto parent = Node::make();
    auto child = Node::make();
    parent->addChild(child);
    scene->addChild(parent);
    int ticks = 0;
    parent->runAction(std::make_shared<eng::MoveBy>(1.0, eng::Vec2{30, 0}));
    child->runAction(std::make_shared<eng::MoveBy>(1.0, eng::Vec2{30, 0}));
    child->schedule("t", [&](float) { ++ticks; }, 0.1f);
    frames(3);
    // The interval of 0.1 s is three frames, so the timer has fired exactly once when the subtree
    // is removed.
    EXPECT_EQ(ticks, 1);

    parent->removeFromParent(true);
    EXPECT_EQ(parent->runningActionCount(), 0u);
    EXPECT_EQ(child->runningActionCount(), 0u);
    EXPECT_FALSE(child->isScheduled("t"));

    // Adding the subtree again would wake anything that was merely paused. Thirty frames are
    // enough for the rest of the move and for further timer firings to show.
    scene->addChild(parent);
    const eng::Vec2 at = child->position();
    frames(30);
    EXPECT_EQ(child->position(), at);
    EXPECT_EQ(ticks, 1);
}

TEST_F(CoreLifeCycle, ANodeThatRemovesItselfFromATimerIsDestroyedAfterwards) {
    std::weak_ptr<Node> watch;
    {
        auto n = Node::make();
        watch = n;
        scene->addChild(n);
        // The timer captures a raw pointer, because a shared one would make the node's own timer
        // another owner of the node.
        Node* raw = n.get();
        n->scheduleOnce("bye", [raw](float) { raw->removeFromParent(true); }, 0.1f);
    }
    // With the block closed the test owns nothing, so up to here the node lives only through its
    // place in the scene.
    frames(2);
    EXPECT_FALSE(watch.expired());
    // The third frame reaches 0.1 s. The node has to outlast its own callback, yet be gone when
    // the tick returns.
    frames(1);
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(scene->children().empty());
}

// ---- timers ----

using CoreTimers = Stage;

struct TimerCase {
    const char* what;
    float interval;
    // Firings after the first one, so 2 means three in all; -1 goes on without end.
    int repeat;
    // Replaces the first interval and is not added to it: interval 0.5 with delay 1 fires on frame
    // 30, not 45. With delay 0 the first firing waits one interval.
    float delay;
    std::vector<int> firingFrames;  // within the first 100 frames
};

TEST_F(CoreTimers, FireOnTheFramesTheirTimesAreReached) {
    const TimerCase cases[] = {
        {"every frame", 0, -1, 0, {}},  // checked below: all 100
        {"every second", 1, -1, 0, {30, 60, 90}},
        {"every half second, two repeats, after a second", 0.5f, 2, 1, {30, 45, 60}},
        {"once after a second", 0, 0, 1, {30}},
        {"once after zero", 0, 0, 0, {1}},
        {"every 0.1 s, one repeat", 0.1f, 1, 0, {3, 6}},
        {"three times every frame after 0.5 s", 0, 2, 0.5f, {15, 16, 17}},
    };
    for (const auto& c : cases) {
        auto n = Node::make();
        scene->addChild(n);
        std::vector<int> fired;
        // Declared outside the loop because the timer reads it by reference to note the tick it
        // fires in.
        int frame = 0;
        n->schedule("t", [&](float) { fired.push_back(frame); }, c.interval, c.repeat, c.delay);
        for (frame = 1; frame <= 100; ++frame) engine.tick(kFrame);
        if (std::string(c.what) == "every frame") {
            EXPECT_EQ(fired.size(), 100u);
        } else {
            EXPECT_EQ(fired, c.firingFrames) << c.what;
        }
        // A timer with a finite repeat count takes itself off the list after its last firing.
        EXPECT_EQ(n->isScheduled("t"), c.repeat < 0) << c.what;
        // The endless timers refer to this round's locals, so the node must leave the scene before
        // they go out of scope.
        n->removeFromParent();
    }
}

TEST_F(CoreTimers, UnscheduleAndReplaceFromInsideTheTimer) {
    auto n = Node::make();
    scene->addChild(n);
    int a = 0, b = 0, c = 0;
    n->schedule("a", [&](float) {
        ++a;
        n->unschedule("a");
    });
    // Replaces itself by a timer of the same key that counts elsewhere.
    n->schedule("b", [&](float) {
        ++b;
        // This replaces the very closure that is running, so the timer list must cope with a
        // change made during its own walk.
        n->schedule("b", [&](float) { ++c; });
    });
    frames(5);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    // The replacement does not fire in the frame that made it: frame 1 counts for b, frames 2 to 5
    // for c.
    EXPECT_EQ(c, 4);
    EXPECT_FALSE(n->isScheduled("a"));
    EXPECT_TRUE(n->isScheduled("b"));

    // Scheduling again under a key replaces the older timer; unscheduleAll ends them all.
    int d = 0;
    n->schedule("b", [&](float) { ++d; });
    frames(2);
    EXPECT_EQ(c, 4);
    EXPECT_EQ(d, 2);
    n->unscheduleAll();
    frames(2);
    EXPECT_EQ(d, 2);
}

TEST_F(CoreTimers, LongRunsStayOnTheFrameGrid) {
    // Float accumulation over minutes must not slip a frame.
    auto n = Node::make();
    scene->addChild(n);
    std::vector<int> fired;
    int frame = 0;
    n->schedule("t", [&](float) { fired.push_back(frame); }, 10.0f, -1, 0);
    for (frame = 1; frame <= 9000; ++frame) engine.tick(kFrame);
    // Must be an ASSERT, as the loop below would pass on an empty list. 9000 frames are 300 s,
    // which gives 30 firings.
    ASSERT_EQ(fired.size(), 30u);
    for (std::size_t i = 0; i < fired.size(); ++i) EXPECT_EQ(fired[i], static_cast<int>(300 * (i + 1)));
}

// ---- main-thread queue and random ----

TEST(CoreMainThread, WorkPostedFromOtherThreadsRunsOnTheNextTick) {
    eng::Engine engine;
    engine.scenes.runFirst(eng::Scene::create());
    const auto mainId = std::this_thread::get_id();
    // Atomic, so the counts would hold even if work ran on the posting threads, which is what
    // offMain looks for.
    std::atomic<int> ran{0};
    std::atomic<int> offMain{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                engine.mainThread.post([&] {
                    ++ran;
                    if (std::this_thread::get_id() != mainId) ++offMain;
                });
            }
        });
    }
    for (auto& w : workers) w.join();
    // All 200 posts are done once the threads are joined, yet posting alone has run none of them.
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(engine.mainThread.empty());
    engine.tick(kFrame);
    EXPECT_EQ(ran, 200);
    EXPECT_EQ(offMain, 0);

    // Work posted by work waits for the next tick.
    int second = 0;
    engine.mainThread.post([&] { engine.mainThread.post([&] { ++second; }); });
    engine.tick(kFrame);
    EXPECT_EQ(second, 0);
    engine.tick(kFrame);
    EXPECT_EQ(second, 1);
}

TEST(CoreRandom, SameSeedSameSequence) {
    eng::Random a(42), b(42), c(43);
    std::vector<int> sa, sb, sc;
    for (int i = 0; i < 100; ++i) {
        sa.push_back(a.next());
        sb.push_back(b.next());
        sc.push_back(c.next());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    for (int v : sa) EXPECT_GE(v, 0);

    // Seeding again restarts the sequence from its first number, however many were drawn before.
    a.seed(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.next(), sa[static_cast<std::size_t>(i)]);

    for (int i = 0; i < 1000; ++i) {
        const float u = b.uniform(-2.0f, 3.0f);
        ASSERT_GE(u, -2.0f);
        ASSERT_LE(u, 3.0f);
    }
}

}  // namespace
