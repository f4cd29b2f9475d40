// Feeding driven through the scene's touch handlers with the real pictures of the pack: what the
// script driver cannot see, the particle systems and the order of the sounds.
#include <gtest/gtest.h>

#include "pack_scene_fixture.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "activities/GamePlaySceneEating.h"
#include "engine/content/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"
#include "engine/services/RecordingAudio.h"
#include "platform/files/HeaderImageSource.h"

namespace {


struct FeedingScene : PackSceneTest<GamePlaySceneEating> {
    GamePlaySceneEating* feeding = nullptr;

    void SetUp() override {
        OPEN_PACK_SCENE("HorseEating/grassfallen.plist");
        feeding = layer;
    }

    void tap(const eng::Node* node) {
        eng::Touch t;
        t.location = node->worldBoundingBox().center();
        ASSERT_TRUE(feeding->onTouchBegan(t));
        feeding->onTouchEnded(t);
    }
    std::vector<eng::RecordingAudio::Call> callsSince(std::size_t from) {
        const auto& all = audio().calls();
        return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
    }
    int played(const std::string& path) {
        const auto list = audio().effectsPlayed();
        return static_cast<int>(std::count(list.begin(), list.end(), path));
    }
};

using Step = GamePlaySceneEating::Step;

TEST_F(FeedingScene, HayFallsOnlyWhileThePourSoundRunsAndTheSecondPouringIsGreen) {
    run(2.1);
    ASSERT_EQ(feeding->step, Step::BasketOffered);
    const auto hayTexture = feeding->grassFall->texture();
    tap(feeding->grassBasket);
    run(1.0);
    EXPECT_FALSE(feeding->grassFall->emitting());
    run(0.3);
    EXPECT_TRUE(feeding->grassFall->emitting());
    EXPECT_EQ(feeding->grassFall->texture(), hayTexture);
    const std::size_t mark = audio().calls().size();
    run(4.0);
    EXPECT_FALSE(feeding->grassFall->emitting());
    // The looping pour sound ends with all effects, in the same step as the hay.
    const auto calls = callsSince(mark);
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& c) { return c.what == "stopAllEffects"; }));

    run(1.5);
    tap(feeding->horse);
    run(19.6);
    ASSERT_EQ(feeding->step, Step::BasketOffered);
    ASSERT_EQ(feeding->meal, 2);
    tap(feeding->grassBasket);
    run(1.3);
    EXPECT_TRUE(feeding->grassFall->emitting());
    ASSERT_NE(feeding->grassFall->texture(), nullptr);
    EXPECT_EQ(feeding->grassFall->texture()->name(), "HorseEating/greengarss.png");
    run(4.0);
    EXPECT_FALSE(feeding->grassFall->emitting());
}

TEST_F(FeedingScene, RainAndIdleSoundsOutlastTheEnd) {
    run(2.1);
    tap(feeding->grassBasket);
    run(6.8);
    tap(feeding->horse);
    run(19.6);
    tap(feeding->grassBasket);
    run(6.8);
    tap(feeding->horse);
    run(19.6);
    ASSERT_EQ(feeding->step, Step::TroughOffered);
    tap(feeding->waterTrough);
    run(1.1);
    ASSERT_EQ(feeding->step, Step::DrinkOffered);
    tap(feeding->horse);
    run(10.5);
    EXPECT_FALSE(feeding->rain->emitting());
    run(0.4);
    EXPECT_TRUE(feeding->rain->emitting());
    run(6.0);
    EXPECT_EQ(feeding->starPopup->scale(), 0.0f);
    EXPECT_EQ(played("sounds/apply-on-completion-popup.mp3"), 1);

    // A minute after the end: the rain never stopped, no effect was stopped since the rain
    // sound began, and the horse kept making one of its two idle sounds every 5 s.
    const int idleBefore = played("sounds/HorseExpression/0.mp3") + played("sounds/HorseExpression/1.mp3");
    const std::size_t mark = audio().calls().size();
    run(60.0);
    EXPECT_TRUE(feeding->rain->emitting());
    for (const auto& c : callsSince(mark)) {
        EXPECT_EQ(c.what, "effect");
        EXPECT_TRUE(c.path == "sounds/HorseExpression/0.mp3" || c.path == "sounds/HorseExpression/1.mp3") << c.path;
    }
    EXPECT_EQ(played("sounds/HorseExpression/0.mp3") + played("sounds/HorseExpression/1.mp3") - idleBefore, 12);
    EXPECT_EQ(feeding->step, Step::Drinking) << "no tap is live after the end";
}

}  // namespace
