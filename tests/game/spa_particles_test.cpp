// Spa grooming's particle systems and idle sounds, which the script driver cannot see: driven
// through the scene's touch handlers with the real pictures of the pack, so the shower head and
// the foam have the boxes the game uses.
#include <gtest/gtest.h>

#include "pack_scene_fixture.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "activities/GamePlaySceneSpa.h"
#include "engine/content/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"
#include "engine/services/RecordingAudio.h"
#include "platform/files/HeaderImageSource.h"

namespace {

constexpr eng::Vec2 kShowerSlot{140, 483};
constexpr eng::Vec2 kOverFoam{400, 483};   // the shower head's box meets the foam's
constexpr eng::Vec2 kBesideFoam{150, 483};  // ... and here it does not

struct SpaParticles : PackSceneTest<GamePlaySceneSpa> {
    GamePlaySceneSpa* spa = nullptr;

    void SetUp() override {
        OPEN_PACK_SCENE("Spa/workingSprite/5.png");
        spa = layer;
    }

    long played(const std::string& prefix) {
        const auto all = dynamic_cast<eng::RecordingAudio&>(engine.audio()).effectsPlayed();
        return std::count_if(all.begin(), all.end(), [&](const std::string& p) { return p.rfind(prefix, 0) == 0; });
    }
    // Straight to the shower step: the tray is in and button 5 is ready.
    void showerReady() {
        run(2.1);
        spa->tool = 5;
        spa->step = GamePlaySceneSpa::Step::ToolOffered;
    }
};

TEST_F(SpaParticles, ShowerSprayRunsOnlyOverTheFoamAndStopsWhenLetGo) {
    showerReady();
    ASSERT_TRUE(spa->onTouchBegan(at(kShowerSlot)));
    ASSERT_TRUE(spa->held(5));
    EXPECT_FALSE(spa->showerSpray->emitting());

    spa->onTouchMoved(at(kOverFoam));
    EXPECT_TRUE(spa->showerSpray->emitting());
    spa->onTouchMoved(at(kBesideFoam));
    EXPECT_FALSE(spa->showerSpray->emitting());
    EXPECT_TRUE(spa->sprayStopped);
    // The next overlap turns it on again; the move beside the foam was not counted.
    spa->onTouchMoved(at(kOverFoam));
    EXPECT_TRUE(spa->showerSpray->emitting());
    EXPECT_EQ(spa->showerCount.moves, 2);

    spa->onTouchEnded(at(kOverFoam));
    EXPECT_FALSE(spa->showerSpray->emitting());
    EXPECT_FALSE(spa->showerOut());
    run(0.35);
    EXPECT_FALSE(spa->shower->visible());
    EXPECT_TRUE(spa->toolButtons[4]->visible());
    EXPECT_TRUE(spa->ready(5));

    // Grabbed again, the count goes on and the spray starts with the first overlap.
    ASSERT_TRUE(spa->onTouchBegan(at(kShowerSlot)));
    for (int i = 0; i < 158; ++i) spa->onTouchMoved(at(kOverFoam));
    EXPECT_EQ(spa->showerCount.moves, 160);
    EXPECT_FALSE(spa->held(5));
    EXPECT_FALSE(spa->showerSpray->emitting());
    EXPECT_FALSE(spa->ready(5));
}

TEST_F(SpaParticles, TrimmerSprayRunsWhileTheScissorsTrim) {
    run(2.1);
    spa->tool = 7;
    spa->step = GamePlaySceneSpa::Step::ToolOffered;
    spa->toolButtons[6]->stopAllActions();
    ASSERT_TRUE(spa->onTouchBegan(at(spa->toolButtons[6]->position())));
    spa->onTouchEnded(at(spa->toolButtons[6]->position()));
    EXPECT_FALSE(spa->ready(7));
    run(0.9);
    EXPECT_FALSE(spa->trimmerSpray->emitting());
    run(0.2);
    EXPECT_TRUE(spa->trimmerSpray->emitting());
    run(5.8);
    EXPECT_TRUE(spa->trimmerSpray->emitting());
    run(0.2);
    EXPECT_FALSE(spa->trimmerSpray->emitting());
}

TEST_F(SpaParticles, IdleExpressionEveryFiveSecondsAndTheBoyTalksEveryNineteen) {
    auto mouth = [this] { return spa->boyFace.part(3)->pictureName(); };
    run(4.9);
    EXPECT_EQ(played("sounds/expressionSound/"), 0);
    EXPECT_EQ(mouth(), "HorseRoomCleaup/boy/4.png");
    run(0.2);
    EXPECT_EQ(played("sounds/expressionSound/"), 1);
    EXPECT_EQ(mouth(), "mainMenu/lips/1.png");
    run(2);
    EXPECT_EQ(mouth(), "mainMenu/lips/2.png");
    run(2);
    EXPECT_EQ(mouth(), "mainMenu/lips/3.png");
    // The last picture stays until the next cycle, 19 s after the first.
    run(14.8);
    EXPECT_EQ(mouth(), "mainMenu/lips/3.png");
    run(0.2);
    EXPECT_EQ(mouth(), "mainMenu/lips/1.png");
    EXPECT_EQ(played("sounds/expressionSound/"), 4);
}

}  // namespace
