// Running and replacing scenes: life-cycle order during a fade, release of the old scene,
// the frame loop switch, ending, and view-to-design conversion.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Transform.h"
#include "engine/core/Layer.h"
#include "engine/render/DrawList.h"

namespace {

using coretest::Journal;
using coretest::kFrame;
using coretest::probe;
using coretest::probeScene;
using eng::Node;
using Lines = std::vector<std::string>;

// Steps the engine by n fixed frames. kFrame works out at 1/30 s, so 15 calls make up the 0.5 s
// fades below and 30 calls make one second.
void frames(eng::Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.tick(kFrame);
}

TEST(SceneController, RunFirstEntersTheSceneAtOnce) {
    Journal j;  // outlives the engine, whose teardown still calls the hooks
    eng::Engine engine;
    auto a = probeScene("A", &j);
    a->addChild(probe("a1", &j));
    engine.scenes.runFirst(a);
    // Both rounds of hooks run inside runFirst, with no tick in between. A parent is told before
    // its child, and the whole tree has entered before the first enterDone.
    EXPECT_EQ(j.lines, (Lines{"enter:A", "enter:a1", "enterDone:A", "enterDone:a1"}));
    EXPECT_EQ(engine.scenes.runningScene(), a.get());
    EXPECT_EQ(engine.scenes.activeScene(), a.get());
    EXPECT_FALSE(engine.scenes.inTransition());
    EXPECT_TRUE(a->isRunning());
}

TEST(SceneController, FadeCallsTheHooksInOrderAndReleasesTheOldScene) {
    Journal j;  // outlives the engine, whose teardown still calls the hooks
    eng::Engine engine;
    auto a = probeScene("A", &j);
    auto a1 = probe("a1", &j);
    a->addChild(a1);
    engine.scenes.runFirst(a);
    // Weak pointers let the test see when the scene and its child are destroyed without keeping
    // them alive.
    std::weak_ptr<Node> oldScene = a, oldChild = a1;
    // Both scenes advance during the fade.
    a1->runAction(std::make_shared<eng::MoveBy>(10.0, eng::Vec2{300, 0}));
    // The local references must go, or the expired() checks after the fade could not pass. From
    // here the controller keeps A alive and A keeps a1.
    a1.reset();
    a.reset();

    auto b = probeScene("B", &j);
    auto b1 = probe("b1", &j);
    b->addChild(b1);
    // 300 units in 10 s is 30 units a second, or 1 unit a frame. The x position therefore counts
    // the frames a node has been given.
    b1->runAction(std::make_shared<eng::MoveBy>(10.0, eng::Vec2{300, 0}));
    j.clear();
    engine.scenes.replaceWithFade(b, 0.5f);
    // The switch starts inside the call itself: A is told that it is leaving, then B enters. B is
    // the active scene from this point, although A goes on running until the fade is over.
    EXPECT_EQ(j.lines, (Lines{"exitStart:A", "exitStart:a1", "enter:B", "enter:b1"}));
    EXPECT_TRUE(engine.scenes.inTransition());
    EXPECT_EQ(engine.scenes.activeScene(), b.get());

    j.clear();
    // 14 frames are about 0.467 s, one frame short of the 0.5 s fade, so no further hook may have
    // run yet.
    frames(engine, 14);
    // The streamed message is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(j.lines.empty()) << j.lines.front();
    EXPECT_TRUE(engine.scenes.inTransition());
    // ASSERT rather than EXPECT, because the next check dereferences the result of lock().
    ASSERT_FALSE(oldChild.expired());
    EXPECT_NEAR(oldChild.lock()->position().x, 14, 1e-3);
    EXPECT_NEAR(b1->position().x, 14, 1e-3);

    // The 15th frame completes the fade. A's exit comes before B's enterDone, and A is destroyed
    // within the same tick.
    frames(engine, 1);
    EXPECT_EQ(j.lines, (Lines{"exit:A", "exit:a1", "enterDone:B", "enterDone:b1"}));
    EXPECT_FALSE(engine.scenes.inTransition());
    EXPECT_EQ(engine.scenes.runningScene(), b.get());
    EXPECT_TRUE(oldScene.expired()) << "the old scene is released after the fade";
    EXPECT_TRUE(oldChild.expired()) << "and everything it owned";
    EXPECT_NEAR(b1->position().x, 15, 1e-3);
}

TEST(SceneController, TheOldSceneIsReleasedEvenWhenItsActionsHoldItsNodes) {
    eng::Engine engine;
    std::weak_ptr<Node> watch;
    {
        auto a = eng::Scene::create();
        auto n = Node::make();
        a->addChild(n);
        // The action's callback owns its node: a cycle that only stopping the actions breaks.
        n->runAction(std::make_shared<eng::RepeatForever>(
            std::make_shared<eng::Sequence>(std::vector<eng::TimedActionPtr>{
                std::make_shared<eng::Wait>(0.1), std::make_shared<eng::CallFunction>([n] { n->setVisible(true); })})));
        // A second cycle of the same kind: the scheduled callback owns n as well, so the release
        // has to drop scheduled callbacks along with actions.
        n->schedule("keep", [n](float) {});
        watch = n;
        engine.scenes.runFirst(a);
    }
    // Five frames are about 0.167 s, longer than the 0.1 s wait, so the sequence has already
    // called its function and begun again when the fade is asked for.
    frames(engine, 5);
    engine.scenes.replaceWithFade(eng::Scene::create(), 0.5f);
    frames(engine, 15);
    EXPECT_TRUE(watch.expired());

    // An instant replace releases too.
    {
        auto n = Node::make();
        // No frame passes between this call and the replace, so the release must also work for an
        // action that has not been stepped yet.
        n->runAction(std::make_shared<eng::RepeatForever>(std::make_shared<eng::CallFunction>([n] {})));
        engine.scenes.runningScene()->addChild(n);
        watch = n;
    }
    engine.scenes.replace(eng::Scene::create());
    frames(engine, 1);
    EXPECT_TRUE(watch.expired());
}

TEST(SceneController, AnInstantReplaceKeepsTheOldSceneUntilTheEndOfTheFrame) {
    eng::Engine engine;
    std::weak_ptr<Node> old;
    // Asked for between two frames (as from a touch): the scene that asked is still there after.
    {
        auto a = eng::Scene::create();
        old = a;
        engine.scenes.runFirst(a);
    }
    engine.scenes.replace(eng::Scene::create());
    // No tick has run since the replace, so the controller must still be holding the old scene.
    // The next frame lets go of it.
    EXPECT_FALSE(old.expired());
    frames(engine, 1);
    EXPECT_TRUE(old.expired());

    // Asked for by an action of the scene: the rest of that action's frame still has its scene.
    bool aliveAfterReplace = false;
    {
        auto b = eng::Scene::create();
        old = b;
        // The callback captures by reference and holds no pointer to b, so it adds no cycle that
        // could keep b alive and spoil the last check.
        b->runAction(std::make_shared<eng::CallFunction>([&] {
            engine.scenes.replace(eng::Scene::create());
            aliveAfterReplace = !old.expired();
        }));
        engine.scenes.replace(b);
    }
    // One tick covers it all: b's action runs and asks for the next scene, b is still alive right
    // after that request, and b is gone when the tick returns. The flag starts as false, so a
    // callback that did not run fails the test too.
    frames(engine, 1);
    EXPECT_TRUE(aliveAfterReplace);
    EXPECT_TRUE(old.expired());
}

TEST(SceneController, AFadeAskedForFromAnActionTakesItsFullTime) {
    Journal j;  // outlives the engine, whose teardown still calls the hooks
    eng::Engine engine;
    auto a = probeScene("A", &j);
    engine.scenes.runFirst(a);
    int frame = 0;
    int finishedAt = -1;
    auto b = probeScene("B", &j);
    a->runAction(std::make_shared<eng::Sequence>(std::vector<eng::TimedActionPtr>{
        std::make_shared<eng::Wait>(1.0), std::make_shared<eng::CallFunction>([&] { engine.scenes.replaceWithFade(b, 0.5f); })}));
    for (frame = 1; frame <= 60; ++frame) {
        engine.tick(kFrame);
        // Records the first frame on which the fade is over. The runningScene check is needed
        // because inTransition() is also false during the 30 frames before the fade starts.
        if (finishedAt < 0 && !engine.scenes.inTransition() && engine.scenes.runningScene() == b.get()) finishedAt = frame;
    }
    // Asked for on frame 30 (t = 1 s), done 0.5 s later.
    EXPECT_EQ(finishedAt, 45);
}

TEST(SceneController, AFadeAskedForDuringAFade) {
    Journal j;  // outlives the engine, whose teardown still calls the hooks
    eng::Engine engine;
    auto a = probeScene("A", &j);
    engine.scenes.runFirst(a);
    std::weak_ptr<Node> wa = a, wb;
    a.reset();
    {
        auto b = probeScene("B", &j);
        wb = b;
        engine.scenes.replaceWithFade(b, 0.5f);
    }
    // A third of the first fade: 5 of its 15 frames.
    frames(engine, 5);
    j.clear();
    auto c = probeScene("C", &j);
    engine.scenes.replaceWithFade(c, 0.5f);
    // The first fade ends at once, then the second one begins.
    EXPECT_EQ(j.lines, (Lines{"exit:A", "enterDone:B", "exitStart:B", "enter:C"}));
    EXPECT_EQ(engine.scenes.activeScene(), c.get());
    j.clear();
    // The second fade takes its own full 15 frames and inherits nothing from the one that was cut
    // short.
    frames(engine, 15);
    EXPECT_EQ(j.lines, (Lines{"exit:B", "enterDone:C"}));
    EXPECT_EQ(engine.scenes.runningScene(), c.get());
    EXPECT_TRUE(wa.expired());
    EXPECT_TRUE(wb.expired());
}

TEST(SceneController, DrawingDuringAFadeShowsOldThenNewUnderACover) {
    Journal j;  // outlives the engine, whose teardown still calls the hooks
    eng::Engine engine;
    auto a = probeScene("A", &j);
    engine.scenes.runFirst(a);
    auto b = probeScene("B", &j);
    engine.scenes.replaceWithFade(b, 0.5f);
    struct Sample {
        int frames;
        const char* shown;
        int alpha;  // the cover's, about
    };
    // The frames add up to 3, 6, 8 and 12 of 15, and the scenes swap at 7.5. The cover darkens up
    // to there, 255 * 3 / 7.5 = 102 and 255 * 6 / 7.5 = 204, then clears: 255 * (15 - 8) / 7.5 =
    // 238 and 255 * (15 - 12) / 7.5 = 102.
    const Sample samples[] = {{3, "draw:A", 102}, {3, "draw:A", 204}, {2, "draw:B", 238}, {4, "draw:B", 102}};
    for (const auto& s : samples) {
        frames(engine, s.frames);
        j.clear();
        eng::DrawList list;
        engine.scenes.draw(list);
        // One line means that one scene was drawn: the two are not blended, the cover hides the
        // swap.
        EXPECT_EQ(j.lines, (Lines{s.shown}));
        ASSERT_FALSE(list.commands().empty());
        // The cover has to be the last command so that it lies over the scene. Its vertex 3 is the
        // far corner of the 960 x 640 design area.
        const auto& cover = list.commands().back();
        EXPECT_NEAR(cover.v[0].color.a, s.alpha, 2) << s.shown;
        EXPECT_EQ(cover.v[3].x, 960);
        EXPECT_EQ(cover.v[3].y, 640);
    }
    frames(engine, 3);
    j.clear();
    eng::DrawList list;
    engine.scenes.draw(list);
    EXPECT_EQ(j.lines, (Lines{"draw:B"}));
    EXPECT_TRUE(list.commands().empty()) << "no cover after the fade";
}

TEST(SceneController, StoppedLoopFreezesTimeAndEndStopsForGood) {
    eng::Engine engine;
    auto a = eng::Scene::create();
    auto n = Node::make();
    a->addChild(n);
    engine.scenes.runFirst(a);
    // 30 units in 1 s is 1 unit a frame, so the position shows how many frames really advanced the
    // node.
    n->runAction(std::make_shared<eng::MoveBy>(1.0, eng::Vec2{30, 0}));
    int posted = 0;
    frames(engine, 10);
    EXPECT_NEAR(engine.scenes.time(), 10 * kFrame, 1e-6);

    engine.scenes.stopLoop();
    EXPECT_FALSE(engine.scenes.loopRunning());
    engine.mainThread.post([&] { ++posted; });
    // The ticks still arrive while the loop is stopped, but they move neither actions, time nor
    // the frame count, and work posted to the main thread stays queued.
    frames(engine, 10);
    EXPECT_NEAR(n->position().x, 10, 1e-3);
    EXPECT_NEAR(engine.scenes.time(), 10 * kFrame, 1e-6);
    EXPECT_EQ(engine.scenes.frameCount(), 10u);
    EXPECT_EQ(posted, 0);

    engine.scenes.startLoop();
    frames(engine, 5);
    EXPECT_NEAR(n->position().x, 15, 1e-3);
    // The work posted during the stop was kept and runs once after the restart.
    EXPECT_EQ(posted, 1);

    std::vector<nlohmann::json> events;
    engine.trace.addListener([&](const nlohmann::json& e) { events.push_back(e); });
    engine.scenes.end(3);
    engine.scenes.end(5);  // only the first end counts
    EXPECT_TRUE(engine.scenes.ended());
    EXPECT_EQ(engine.scenes.exitStatus(), 3);
    // No tick runs between end() and this check, so the event is sent from inside the call. The
    // ASSERT guards the indexing that follows.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["type"], "end");
    EXPECT_EQ(events[0]["status"], 3);
    frames(engine, 5);
    EXPECT_NEAR(n->position().x, 15, 1e-3);
    engine.scenes.startLoop();
    frames(engine, 5);
    EXPECT_NEAR(n->position().x, 15, 1e-3) << "an ended run stays ended";
}

TEST(SceneController, ViewToDesignStretchesTheWholeView) {
    // The conversion depends on the two sizes alone, so a bare controller without an engine is
    // enough.
    eng::SceneController sc;
    sc.setDesignSize({960, 640});
    sc.setViewSize({1920, 1080});
    struct Case {
        eng::Vec2 view, design;
    };
    // The view counts y downwards from the top and the design upwards from the bottom. Each axis
    // has its own scale: for (480, 270), x = 480 * 960 / 1920 = 240 and y = 640 - 270 * 640 / 1080
    // = 480.
    const Case cases[] = {
        {{0, 0}, {0, 640}},          // top-left of the view
        {{1920, 1080}, {960, 0}},    // bottom-right
        {{960, 540}, {480, 320}},    // centre
        {{480, 270}, {240, 480}},
        {{1920, 0}, {960, 640}},
    };
    for (const auto& c : cases) {
        const eng::Vec2 d = sc.viewToDesign(c.view);
        EXPECT_NEAR(d.x, c.design.x, 1e-3) << c.view.x << "," << c.view.y;
        EXPECT_NEAR(d.y, c.design.y, 1e-3) << c.view.x << "," << c.view.y;
    }
    // The whole design area stays visible whatever the shape of the view, because the picture is
    // stretched rather than cropped.
    EXPECT_EQ(sc.visibleSize(), eng::Size(960, 640));
}

TEST(SceneController, ScenesLeaveWhileTheEngineIsStillCurrent) {
    bool engineSeen = false;
    // Notes during its exit whether the engine is still the current one. The exit happens while
    // the engine is being destroyed, so the flag it writes to is declared outside the engine's
    // block.
    struct Leaving : Node {
        bool* seen = nullptr;
        eng::Engine* expected = nullptr;
        void onExit() override {
            *seen = eng::Engine::current() == expected;
            Node::onExit();
        }
    };
    {
        eng::Engine engine;
        auto s = eng::Scene::create();
        auto n = Node::make<Leaving>();
        n->seen = &engineSeen;
        n->expected = &engine;
        s->addChild(n);
        engine.scenes.runFirst(s);
    }
    // The flag starts as false, so this also fails if teardown skips onExit altogether.
    EXPECT_TRUE(engineSeen);
    EXPECT_EQ(eng::Engine::current(), nullptr);
}

TEST(SceneController, TraceReportsSceneChanges) {
    eng::Engine engine;
    std::vector<nlohmann::json> events;
    engine.trace.addListener([&](const nlohmann::json& e) {
        // Other kinds of trace events are dropped so that they cannot shift the indexes checked
        // below.
        if (e["type"] == "sceneChange") events.push_back(e);
    });
    auto a = eng::Scene::create();
    a->addChild(Node::make<eng::Layer>(), 0, "MainMenu");
    engine.scenes.runFirst(a);
    auto b = eng::Scene::create();
    b->addChild(Node::make<eng::Layer>(), 0, "Selection");
    engine.scenes.replaceWithFade(b, 0.5f);
    frames(engine, 15);
    // Two events for each change: the first two belong to runFirst, the last two to the fade. The
    // reported scene name is the one given to the layer in addChild.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["scene"], "MainMenu");
    EXPECT_EQ(events[2]["phase"], "begin");
    EXPECT_EQ(events[2]["scene"], "Selection");
    EXPECT_EQ(events[3]["phase"], "end");
    // runFirst takes no time, so the end of the fade is stamped 15 / 30 = 0.5 s.
    EXPECT_NEAR(events[3]["t"].get<double>(), 0.5, 1e-5);
}

}  // namespace
