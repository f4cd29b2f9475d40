// The shared game service: frame animations from numbered pictures and the pupil follower.
#include <gtest/gtest.h>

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

TEST_F(MusicTest, IMoverTurnsThePupilFromItsEyeInTheSceneTowardsTheTarget) {
    // A pupil on a moved, doubled parent: its rest (100, 100) is the eye at (500, 400) in the scene.
    auto parent = eng::Node::make();
    parent->setPosition(300, 200);
    parent->setScale(2.0f);
    scene->addChild(parent);
    auto pupil = eng::Node::make();
    pupil->setContentSize({20, 10});
    pupil->setAnchor({0.5f, 0.5f});
    parent->addChild(pupil);
    const eng::Vec2 rest{100, 100};
    struct Case {
        eng::Vec2 target;
        eng::Vec2 offset;
    };
    const float d45 = 2.0f * 84.8528f / std::sqrt(84.8528f * 84.8528f + 3600.0f) / std::sqrt(2.0f);
    const Case cases[] = {
        {{500, 400}, {0, 0}},                            // on the eye
        {{500, 0}, {0, -2.0f * 400 / 404.4750f}},        // straight below, far: nearly r
        {{900, 400}, {2.0f * 400 / 404.4750f, 0}},       // straight right
        {{440, 400}, {-2.0f * 60 / 84.8528f, 0}},        // left, one reach away: r / sqrt 2
        {{560, 460}, {d45, d45}},                        // up and right
        {{-4500, -4600}, {-1.41421f, -1.41421f}},       // very far: r, never more
    };
    Music music;
    for (const auto& c : cases) {
        pupil->setPosition(rest);
        music.iMover(2.0f, pupil.get(), rest, c.target);
        EXPECT_NEAR(pupil->position().x, rest.x + c.offset.x, 1e-3) << c.target.x << "," << c.target.y;
        EXPECT_NEAR(pupil->position().y, rest.y + c.offset.y, 1e-3) << c.target.x << "," << c.target.y;
    }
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
