// The main menu scene, in process.
#include <gtest/gtest.h>

#include "engine/core/PhysicsWorld.h"
#include "engine/core/Scene.h"
#include "game_fixture.h"
#include "scenes/MainMenu.h"

namespace {

struct MainMenuTest : ::testing::Test, GameFixture {
    MainMenuTest() { engine.scenes.setDesignSize({960, 640}); }
};

// The scene's physics world holds the edge box around the screen, 200 units taller than it,
// with the default material; its node stands at the box's centre.
TEST_F(MainMenuTest, TheSceneWorldGetsTheTallEdgeBox) {
    auto scene = MainMenu::createScene();
    ASSERT_NE(scene->physicsWorld(), nullptr);
    const auto& boxes = scene->physicsWorld()->edgeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].box.origin, (eng::Vec2{0, 0}));
    EXPECT_FLOAT_EQ(boxes[0].box.size.width, 960);
    EXPECT_FLOAT_EQ(boxes[0].box.size.height, 840);
    EXPECT_FLOAT_EQ(boxes[0].material.density, 0.1f);
    EXPECT_FLOAT_EQ(boxes[0].material.restitution, 0.5f);
    EXPECT_FLOAT_EQ(boxes[0].material.friction, 0.5f);

    const eng::Node* node = scene->findDescendant("edgeBox");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->position(), (eng::Vec2{480, 420}));
}

}  // namespace
