// The shared game service: frame animations from numbered pictures and the pupil follower.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/Music.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "game_fixture.h"

namespace {

struct MusicTest : ::testing::Test, GameFixture {
    std::shared_ptr<eng::Scene> scene = eng::Scene::create();
    MusicTest() {
        for (int n = 0; n <= 3; ++n) picture("lips/" + std::to_string(n) + ".png", 10 + n, 10);
        engine.scenes.runFirst(scene);
    }
    // The sizes (10 + n) tell which picture a sprite shows.
    std::vector<int> framesShown(eng::Sprite& sprite, int frames) {
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            engine.tick(1.0f / 30.0f);
            const int n = static_cast<int>(sprite.contentSize().width) - 10;
            if (shown.empty() || shown.back() != n) shown.push_back(n);
        }
        return shown;
    }
};

TEST_F(MusicTest, PlayAnimationFrameLists) {
    struct Case {
        int count;
        bool reverse;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {4, false, {1, 2, 3}},     // forwards skips frame 0
        {4, true, {3, 2, 1, 0}},   // backwards ends on frame 0
        {2, false, {1}},
        {1, false, {-10}},         // an empty animation changes nothing
        {0, true, {-10}},
    };
    for (const auto& c : cases) {
        auto sprite = eng::Node::make<eng::Sprite>();
        scene->addChild(sprite);
        Music music;
        music.playAnimation(sprite.get(), c.count, "lips/", 0.1f, 1, c.reverse);
        EXPECT_EQ(framesShown(*sprite, 30), c.shown) << "count " << c.count << (c.reverse ? " backwards" : "");
    }
}

TEST_F(MusicTest, PlayAnimationMinusOneRepeatsAndKeepsTheLastFrame) {
    auto sprite = eng::Node::make<eng::Sprite>();
    scene->addChild(sprite);
    Music music;
    music.playAnimation(sprite.get(), 4, "lips/", 0.1f, -1, false);
    const auto shown = framesShown(*sprite, 60);  // two seconds: many cycles of 0.3 s
    ASSERT_GE(shown.size(), 12u);
    EXPECT_EQ(sprite->runningActionCount(), 1u);

    auto once = eng::Node::make<eng::Sprite>();
    scene->addChild(once);
    music.playAnimation(once.get(), 4, "lips/", 0.1f, 1, false);
    run(1);
    EXPECT_EQ(once->contentSize().width, 13);  // stays on picture 3
    EXPECT_EQ(once->runningActionCount(), 0u);
}

TEST_F(MusicTest, IMoverQuadrantsAndFormula) {
    // A pupil whose parent sits at the origin, unscaled: W = position + position - anchor offset.
    auto parent = eng::Node::make();
    scene->addChild(parent);
    auto pupil = eng::Node::make();
    pupil->setContentSize({20, 10});
    pupil->setAnchor({0.5f, 0.5f});
    parent->addChild(pupil);
    const eng::Vec2 rest{200, 100};
    const eng::Vec2 w{390, 195};  // (200,100) + (200,100) - (10,5)
    struct Case {
        eng::Vec2 target;
        eng::Vec2 expected;
    };
    const auto f = [&](eng::Vec2 t) {
        const auto limit = [](float v) { return std::clamp(v, -2.0f, 2.0f); };
        return eng::Vec2{rest.x + limit(2 * (t.x - w.x) / (960 - w.x)), rest.y + limit(2 * (t.y - w.y) / (640 - w.y))};
    };
    const Case cases[] = {
        {{900, 600}, f({900, 600})},  // quadrant 1: within the limit, the formula as it is
        {{500, 300}, {rest.x + 2 * 110.0f / 570, rest.y + 2 * 105.0f / 445}},
        {{10, 600}, f({10, 600})},    // quadrant 2
        {{10, 5}, f({10, 5})},        // quadrant 3
        {{900, 5}, f({900, 5})},      // quadrant 4
        {{500, 195}, w},              // level with W: W itself
        {{390, 20}, w},               // straight below W
    };
    Music music;
    for (const auto& c : cases) {
        pupil->setPosition(rest);
        music.iMover(2.0f, pupil.get(), rest, c.target);
        EXPECT_NEAR(pupil->position().x, c.expected.x, 1e-3) << c.target.x << "," << c.target.y;
        EXPECT_NEAR(pupil->position().y, c.expected.y, 1e-3) << c.target.x << "," << c.target.y;
    }
}

TEST_F(MusicTest, IMoverKeepsThePupilInsideItsEyeWhenWIsOffScreen) {
    // W beyond the right and top edges (as for a pupil high on a big picture): the formula
    // alone would push the pupil tens of units away from the finger.
    auto pupil = eng::Node::make();
    scene->addChild(pupil);
    Music music;
    for (const eng::Vec2 target : {eng::Vec2{0, 0}, eng::Vec2{100, 600}, eng::Vec2{959, 5}}) {
        pupil->setPosition(540, 560);  // W = (1080, 1120)
        music.iMover(2.0f, pupil.get(), {540, 560}, target);
        EXPECT_LE(std::fabs(pupil->position().x - 540), 2.0f);
        EXPECT_LE(std::fabs(pupil->position().y - 560), 2.0f);
    }
}

TEST_F(MusicTest, IMoverOnTheRightOrTopEdgeKeepsTheRestPosition) {
    auto pupil = eng::Node::make();
    scene->addChild(pupil);
    pupil->setPosition(480, 100);  // W = (960, 200): no room to the right
    Music music;
    music.iMover(2.0f, pupil.get(), {480, 100}, {1000, 300});
    EXPECT_EQ(pupil->position(), (eng::Vec2{480, 100}));
    EXPECT_TRUE(std::isfinite(pupil->position().x));
}

TEST_F(MusicTest, ReSetNodeStopsAndRestoresSizeAndColour) {
    auto node = eng::Node::make();
    scene->addChild(node);
    Music music;
    music.scaleUpDown(node.get(), 0.3f, 1.1f, 1.0f);
    node->setColor({10, 20, 30});
    run(0.6);
    EXPECT_NEAR(node->scale(), 1.1f, 1e-3);
    music.reSetNode(node.get());
    EXPECT_EQ(node->scale(), 1.0f);
    EXPECT_EQ(node->color(), eng::Color3::white());
    EXPECT_EQ(node->runningActionCount(), 0u);
}

}  // namespace
