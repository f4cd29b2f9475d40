// What a scene sees, and when, while the scene controller fades from one scene to the next,
// seen through input: hooks in order, input held back, the old scene released afterwards.
#include <gtest/gtest.h>

#include "input_fixture.h"

namespace {

using inputtest::Lines;

// A layer that writes its hooks and every touch it is offered into one journal.
class Watching : public eng::Layer {
public:
    Lines* out = nullptr;
    void onEnter() override {
        eng::Layer::onEnter();
        note("enter");
        auto l = std::make_shared<eng::TouchListener>();
        l->swallows = true;
        l->onBegan = [this](const eng::Touch&) { note("touch"); return true; };
        eng::Engine::current()->input->addTouchListener(l, this);
    }
    void onEnterTransitionFinished() override { eng::Layer::onEnterTransitionFinished(); note("enterDone"); }
    void onExitTransitionStart() override { eng::Layer::onExitTransitionStart(); note("exitStart"); }
    void onExit() override { note("exit"); eng::Layer::onExit(); }
    void note(const std::string& what) { out->push_back(name() + ":" + what); }
};

std::shared_ptr<eng::Scene> watchedScene(const std::string& name, Lines* out) {
    auto s = eng::Scene::create();
    auto l = eng::Node::make<Watching>();
    l->setName(name);
    l->out = out;
    s->addChild(l);
    return s;
}

TEST(InputDuringFade, HooksComeInOrderAndOnlyTheSceneThatRunsHearsTouches) {
    Lines lines;  // outlives the engine, whose scenes write into it as they leave
    eng::Engine engine;
    engine.scenes.setFrameInterval(1.0f / 30.0f);
    auto tick = [&](int n) {
        for (int i = 0; i < n; ++i) {
            engine.tick(engine.scenes.frameInterval());
            // A touch every frame, as a restless finger would give.
            engine.input->touchDown(0, {480, 320});
            engine.input->touchUp(0, {480, 320});
        }
    };
    engine.scenes.runFirst(watchedScene("A", &lines));
    tick(1);
    EXPECT_EQ(lines, (Lines{"A:enter", "A:enterDone", "A:touch"}));

    lines.clear();
    auto b = watchedScene("B", &lines);
    std::weak_ptr<eng::Scene> a = std::static_pointer_cast<eng::Scene>(engine.scenes.runningScene()->shared());
    engine.scenes.replaceWithFade(b, 0.5f);
    EXPECT_EQ(lines, (Lines{"A:exitStart", "B:enter"}));
    b.reset();

    lines.clear();
    tick(14);
    EXPECT_TRUE(lines.empty()) << "no touch reaches either scene during the fade";
    EXPECT_FALSE(a.expired());

    tick(1);  // the fade ends in this frame, then the frame's touch goes to B
    EXPECT_EQ(lines, (Lines{"A:exit", "B:enterDone", "B:touch"}));
    EXPECT_TRUE(a.expired()) << "the old scene is released at the end of the frame the fade ended in";
    EXPECT_EQ(engine.input->listenerCount(), 1u) << "A's listener went with A";
}

}  // namespace
