// The frame loop that sleeps while nothing can change a frame: which scenes schedule no frame,
// which keep every frame, and that a timer, a touch and work handed over by another thread (an
// audio back-end reporting that a sound ended) each wake it at the virtual time at which a loop
// running every frame would have handled them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/FrameAnimation.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Transform.h"
#include "engine/content/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameSchedule.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"

namespace {

// What a case sets up its scene with, and where its callbacks note the virtual time.
struct Stage {
    eng::Engine& engine;
    eng::Node& layer;
    std::vector<double>& fired;
    std::vector<std::shared_ptr<eng::TouchListener>>& listeners;  // kept alive here
    void note() const { fired.push_back(engine.scenes.time()); }
};
using Build = std::function<void(Stage&)>;

// A running scene with one layer, ticked at the game's frame interval, in a view of the design
// size times `viewScale`.
void stage(eng::Engine& engine, const Build& build, std::vector<double>& fired,
           std::vector<std::shared_ptr<eng::TouchListener>>& listeners, float viewScale = 1) {
    engine.scenes.setFrameInterval(1.0f / 30.0f);
    const eng::Size design = engine.scenes.designSize();
    engine.scenes.setViewSize({design.width * viewScale, design.height * viewScale});
    auto scene = eng::Scene::create();
    auto layer = eng::Node::make<eng::Layer>();
    scene->addChild(layer);
    engine.scenes.runFirst(scene);
    Stage s{engine, *layer, fired, listeners};
    build(s);
}

// A frame loop on a virtual clock that runs frames when the schedule says, as the desktop loop
// does on the real one; an event at a given time wakes it early.
class VirtualLoop {
public:
    explicit VirtualLoop(const Build& build, float viewScale = 1) {
        stage(engine, build, fired, listeners, viewScale);
        schedule.restart(0);
        frame(0);
    }

    // Runs until `until`; `event` (if any) arrives at `at` and is handled before the next frame.
    void runUntil(double until, std::optional<double> at = {}, const std::function<void()>& event = {}) {
        for (;;) {
            if (at && *at <= until && *at < due) {
                clock = *at;
                schedule.beginFrame(clock);
                event();
                at.reset();
                frame(clock);
            } else if (due <= until) {
                frame(due);
            } else {
                clock = until;
                return;
            }
        }
    }

    std::vector<double> fired;  // the virtual times at which the scene's callbacks ran
    std::vector<std::shared_ptr<eng::TouchListener>> listeners;
    eng::Engine engine;
    eng::FrameSchedule schedule{engine};
    double clock = 0;
    double due = 0;
    int frames = 0;

private:
    void frame(double at) {
        clock = at;
        schedule.beginFrame(clock);
        engine.tick(engine.scenes.frameInterval());
        ++frames;
        due = schedule.planNext(clock, false);
    }
};

// The same scene ticked every frame for `seconds`: the reference times.
std::vector<double> tickedEveryFrame(const Build& build, double seconds, std::optional<double> at = {},
                                     const std::function<void(eng::Engine&)>& event = {}) {
    std::vector<double> fired;
    std::vector<std::shared_ptr<eng::TouchListener>> listeners;
    eng::Engine engine;
    stage(engine, build, fired, listeners);
    const double f = engine.scenes.frameInterval();
    for (int i = 0; i * f <= seconds + 1e-9; ++i) {
        // An event between two frames is handled at the start of the next.
        if (at && *at <= i * f && *at > (i - 1) * f) event(engine);
        engine.tick(engine.scenes.frameInterval());
    }
    return fired;
}

std::shared_ptr<eng::Sequence> callAfter(double seconds, std::function<void()> fn) {
    return std::make_shared<eng::Sequence>(std::vector<eng::TimedActionPtr>{
        std::make_shared<eng::Wait>(seconds), std::make_shared<eng::CallFunction>(std::move(fn))});
}

TEST(FrameSchedule, ASceneWhereNothingMovesSchedulesNoFrame) {
    VirtualLoop loop([](Stage& s) {
        auto moved = eng::Node::make();
        s.layer.addChild(moved);
        moved->runAction(std::make_shared<eng::MoveBy>(0.2, eng::Vec2{10, 0}));  // over after 6 frames
        eng::ParticleConfig config;
        config.maxParticles = 50;
        auto rain = eng::ParticleSystem::fromConfig(config, nullptr);
        s.layer.addChild(rain);
        rain->stop();  // stopped before any particle came
        // A hint that is hidden until needed pulses on unseen.
        auto hint = eng::Node::make();
        s.layer.addChild(hint);
        hint->setVisible(false);
        hint->runAction(std::make_shared<eng::RepeatForever>(std::make_shared<eng::Sequence>(std::vector<eng::TimedActionPtr>{
            std::make_shared<eng::ScaleTo>(0.3, 1.2f), std::make_shared<eng::ScaleTo>(0.3, 1.0f)})));
    });
    loop.runUntil(600);
    EXPECT_EQ(loop.frames, 6);  // the six frames of the move, the first frame the first of them
    EXPECT_EQ(loop.due, eng::FrameSchedule::kNever);
    EXPECT_FALSE(std::isfinite(loop.engine.quietFor()));
}

TEST(FrameSchedule, WhatChangesEveryFrameKeepsEveryFrame) {
    const std::vector<std::pair<std::string, Build>> cases = {
        {"a pulsing button", [](Stage& s) {
             auto pulse = std::make_shared<eng::Sequence>(std::vector<eng::TimedActionPtr>{
                 std::make_shared<eng::ScaleTo>(0.5, 1.1f), std::make_shared<eng::ScaleTo>(0.5, 1.0f)});
             s.layer.runAction(std::make_shared<eng::RepeatForever>(pulse));
         }},
        {"particles", [](Stage& s) {
             eng::ParticleConfig rain;
             rain.maxParticles = 50;
             rain.emissionRate = 20;
             s.layer.addChild(eng::ParticleSystem::fromConfig(rain, nullptr));
         }},
        {"an every-frame timer", [](Stage& s) { s.layer.schedule("each", [](float) {}); }},
        {"a fade", [](Stage& s) { s.engine.scenes.replaceWithFade(eng::Scene::create(), 3.0f); }},
        {"a held arrow key", [](Stage& s) { s.engine.pointer.keyDown(eng::PointerInput::kKeyboard, eng::PointerKey::Left); }},
    };
    for (const auto& [name, build] : cases) {
        SCOPED_TRACE(name);
        VirtualLoop loop(build);
        loop.runUntil(0.99);
        EXPECT_EQ(loop.frames, 30);
    }
}

TEST(FrameSchedule, TimersAndWaitsWakeItInTheFrameTheyAreDue) {
    const std::vector<std::pair<std::string, Build>> cases = {
        {"a timer", [](Stage& s) { s.layer.scheduleOnce("later", [s](float) { s.note(); }, 2.0f); }},
        {"a repeating timer", [](Stage& s) { s.layer.schedule("often", [s](float) { s.note(); }, 1.3f, 3); }},
        {"a wait in a sequence", [](Stage& s) { s.layer.runAction(callAfter(2.5, [s] { s.note(); })); }},
        {"a call on a hidden node", [](Stage& s) {
             s.layer.setVisible(false);
             s.layer.runAction(callAfter(1.2, [s] { s.note(); }));
         }},
        {"a wait repeated for ever", [](Stage& s) {
             s.layer.runAction(std::make_shared<eng::RepeatForever>(callAfter(1.5, [s] { s.note(); })));
         }},
        {"waits side by side and repeated", [](Stage& s) {
             auto both = std::make_shared<eng::Spawn>(std::vector<eng::TimedActionPtr>{
                 callAfter(0.7, [s] { s.note(); }), callAfter(1.9, [s] { s.note(); })});
             s.layer.runAction(std::make_shared<eng::Repeat>(both, 2u));
         }},
    };
    for (const auto& [name, build] : cases) {
        SCOPED_TRACE(name);
        const std::vector<double> expected = tickedEveryFrame(build, 6.0);
        ASSERT_FALSE(expected.empty());
        VirtualLoop loop(build);
        loop.runUntil(6.0);
        ASSERT_EQ(loop.fired.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(loop.fired[i], expected[i], 1e-9) << i;
        // A frame for each call at most, besides the first: nothing in between.
        EXPECT_LE(loop.frames, 1 + static_cast<int>(expected.size()));
    }
}

TEST(FrameSchedule, AnEasedPulseSleepsThroughItsWaitsAndLooksTheSameInEveryFrame) {
    // A tool offered to the child: it swells and shrinks with rests between, eased as a whole.
    const Build build = [](Stage& s) {
        const double t = 0.3;
        auto cycle = std::make_shared<eng::Sequence>(std::vector<eng::TimedActionPtr>{
            std::make_shared<eng::Wait>(t), std::make_shared<eng::ScaleTo>(t, 1.1f), std::make_shared<eng::Wait>(t),
            std::make_shared<eng::ScaleTo>(t, 1.0f)});
        s.layer.runAction(std::make_shared<eng::RepeatForever>(eng::Eased::bounceInOut(cycle)));
    };
    // The scale after each frame, by virtual time, frame by frame.
    std::vector<std::pair<double, float>> expected;
    {
        std::vector<double> fired;
        std::vector<std::shared_ptr<eng::TouchListener>> listeners;
        eng::Engine engine;
        stage(engine, build, fired, listeners);
        auto* layer = engine.scenes.runningScene()->children().front().get();
        for (int i = 0; i < 200; ++i) {
            engine.tick(engine.scenes.frameInterval());
            expected.emplace_back(engine.scenes.time(), layer->scale());
        }
    }
    VirtualLoop loop(build);
    auto* layer = loop.engine.scenes.runningScene()->children().front().get();
    std::size_t checked = 0;
    while (loop.clock < 4.9) {
        loop.runUntil(loop.due);
        const double now = loop.engine.scenes.time();
        for (const auto& [at, scale] : expected) {
            if (std::abs(at - now) > 1e-6) continue;
            EXPECT_FLOAT_EQ(layer->scale(), scale) << at;
            ++checked;
        }
    }
    EXPECT_EQ(checked, static_cast<std::size_t>(loop.frames) - 1);
    // The rests are slept through: fewer frames than the 147 of frame by frame.
    EXPECT_LT(loop.frames, 120);
}

// How a node looks: where its corners are drawn (in design units), its opacity and picture.
struct Look {
    eng::Rect box;
    int opacity = 255;
    const eng::Texture* picture = nullptr;
    [[nodiscard]] static Look of(const eng::Node& n) {
        const auto* sprite = dynamic_cast<const eng::Sprite*>(&n);
        return {n.worldBoundingBox(), n.opacity(), sprite ? sprite->texture().get() : nullptr};
    }
    // The farthest any corner of the box moved.
    [[nodiscard]] double moved(const Look& o) const {
        return std::max({std::abs(box.minX() - o.box.minX()), std::abs(box.minY() - o.box.minY()),
                         std::abs(box.maxX() - o.box.maxX()), std::abs(box.maxY() - o.box.maxY())});
    }
};

TEST(FrameSchedule, WhatMovesLessThanAPixelSchedulesNoFrameUntilItHasMovedOne) {
    // A 100 x 100 picture in the middle of the design, changed slowly for 10 s.
    static const std::vector<eng::TexturePtr> pictures = {std::make_shared<eng::Texture>("a", 100, 100),
                                                          std::make_shared<eng::Texture>("b", 100, 100),
                                                          std::make_shared<eng::Texture>("c", 100, 100)};
    struct Case {
        const char* name;
        std::function<eng::ActionPtr()> change;
        float viewScale;
        int frames;           // about this many frames run over the 10 s, the first among them
        double pixelsApart;   // each frame run (but the last) moved the box this far; 0: it changed
                              // opacity or picture instead; negative: not checked
    };
    const std::vector<Case> cases = {
        // 20 design units in 10 s: a frame for each pixel.
        {"a slow move", [] { return std::make_shared<eng::MoveBy>(10.0, eng::Vec2{20, 0}); }, 1, 21, 1},
        // The same on a screen of twice the pixels: a frame for each half unit.
        {"a slow move on a larger screen", [] { return std::make_shared<eng::MoveBy>(10.0, eng::Vec2{20, 0}); }, 2, 41, 0.5},
        {"an eased slow move", [] { return eng::Eased::cubicInOut(std::make_shared<eng::MoveBy>(10.0, eng::Vec2{20, 0})); }, 1, 21, -1},
        // The corners, 70.7 units from the anchor, go out 14 (the box's edges 10).
        {"a slow swell", [] { return std::make_shared<eng::ScaleTo>(10.0, 1.2f); }, 1, 15, 0.7},
        // The corners go round 12.3 units.
        {"a slow turn", [] { return std::make_shared<eng::RotateBy>(10.0, 10.0f); }, 1, 13, -1},
        // 50 steps of opacity; three pictures shown 2 s each.
        {"a slow fade", [] { return std::make_shared<eng::FadeTo>(10.0, std::uint8_t{205}); }, 1, 51, 0},
        {"pictures shown 2 s each", [] { return std::make_shared<eng::FrameAnimation>(pictures, 2.0, 1u); }, 1, 4, 0},
    };
    const double f = 1.0 / 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Build build = [&c](Stage& s) {
            auto sprite = eng::Sprite::withTexture(pictures[0]);
            sprite->setPosition(480, 320);
            s.layer.addChild(sprite, 0, "sprite");
            sprite->runAction(c.change());
        };
        // How it looks after each frame, frame by frame.
        std::vector<Look> everyFrame;
        {
            std::vector<double> fired;
            std::vector<std::shared_ptr<eng::TouchListener>> listeners;
            eng::Engine engine;
            stage(engine, build, fired, listeners, c.viewScale);
            const eng::Node* sprite = engine.scenes.runningScene()->findDescendant("sprite");
            for (int i = 0; i * f < 10.5; ++i) {
                engine.tick(engine.scenes.frameInterval());
                everyFrame.push_back(Look::of(*sprite));
            }
        }
        VirtualLoop loop(build, c.viewScale);
        const eng::Node* sprite = loop.engine.scenes.runningScene()->findDescendant("sprite");
        Look shown = Look::of(*sprite);
        while (loop.due <= 10.5) {
            loop.runUntil(loop.due);
            const auto frame = static_cast<std::size_t>(std::lround(loop.engine.scenes.time() / f)) - 1;
            ASSERT_LT(frame, everyFrame.size());
            const Look now = Look::of(*sprite);
            // A frame run looks as that frame does frame by frame;
            EXPECT_NEAR(now.moved(everyFrame[frame]), 0.0, 1e-3) << frame;
            EXPECT_EQ(now.opacity, everyFrame[frame].opacity) << frame;
            EXPECT_EQ(now.picture, everyFrame[frame].picture) << frame;
            // the frames slept over would have shown less than a pixel's change,
            EXPECT_LT(shown.moved(everyFrame[frame - 1]), 1.0 / c.viewScale) << frame;
            EXPECT_EQ(shown.opacity, everyFrame[frame - 1].opacity) << frame;
            EXPECT_EQ(shown.picture, everyFrame[frame - 1].picture) << frame;
            // and the frame run shows one (but the one in which the change ends).
            const bool ended = sprite->runningActionCount() == 0;
            if (!ended && c.pixelsApart > 0) {
                EXPECT_GE(now.moved(shown), c.pixelsApart * (1 - 1e-3)) << frame;
            } else if (!ended && c.pixelsApart == 0) {
                EXPECT_TRUE(now.opacity != shown.opacity || now.picture != shown.picture) << frame;
            }
            shown = now;
        }
        EXPECT_NEAR(loop.frames, c.frames, 1 + c.frames / 10);
        // It ends as it does frame by frame, then sleeps.
        EXPECT_NEAR(shown.moved(everyFrame.back()), 0.0, 1e-4);
        EXPECT_EQ(shown.opacity, everyFrame.back().opacity);
        EXPECT_EQ(loop.due, eng::FrameSchedule::kNever);
    }
}

TEST(FrameSchedule, ATouchWakesItAndWhatTheTouchStartsRunsFrameByFrame) {
    const Build build = [](Stage& s) {
        auto l = std::make_shared<eng::TouchListener>();
        l->onBegan = [s](const eng::Touch&) {
            s.note();
            s.layer.runAction(std::make_shared<eng::MoveBy>(0.5, eng::Vec2{100, 0}));
            return true;
        };
        s.engine.input->addTouchListener(l, &s.layer);
        s.listeners.push_back(l);
    };
    const double touchAt = 4.25;
    const std::vector<double> expected =
        tickedEveryFrame(build, 8.0, touchAt, [](eng::Engine& e) { e.input->touchDown(0, {10, 10}); });
    VirtualLoop loop(build);
    loop.runUntil(8.0, touchAt, [&loop] { loop.engine.input->touchDown(0, {10, 10}); });
    ASSERT_EQ(expected.size(), 1u);
    ASSERT_EQ(loop.fired.size(), 1u);
    EXPECT_NEAR(loop.fired[0], expected[0], 1e-9);
    // The first frame, then the 15 of the move, the first of them the one the touch woke.
    EXPECT_EQ(loop.frames, 1 + 15);
    EXPECT_EQ(loop.due, eng::FrameSchedule::kNever);
}

TEST(FrameSchedule, WorkHandedOverByAnotherThreadWakesIt) {
    VirtualLoop loop([](Stage&) {});
    int wakeUps = 0;
    loop.engine.mainThread.setWakeUp([&wakeUps] { ++wakeUps; });
    loop.runUntil(2.0);
    ASSERT_EQ(loop.frames, 1);
    // An audio back-end reports from its own thread that a sound ended.
    double handledAt = -1;
    std::thread audio([&] { loop.engine.mainThread.post([&] { handledAt = loop.engine.scenes.time(); }); });
    audio.join();
    EXPECT_EQ(wakeUps, 1);
    EXPECT_EQ(loop.engine.quietFor(), 0.0);
    const double endedAt = 3.1;
    loop.runUntil(10.0, endedAt, [] {});
    // Handled by the frame after the report, as frame by frame: 93 frames had passed by 3.1 s.
    EXPECT_NEAR(handledAt, 93 * static_cast<double>(loop.engine.scenes.frameInterval()), 1e-9);
    EXPECT_EQ(loop.frames, 2);
}

}  // namespace
