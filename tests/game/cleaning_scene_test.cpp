// Stable cleaning driven through the scene's touch handlers: what the script driver cannot see,
// the bursts of the explosion and the order of the sounds.
#include <gtest/gtest.h>

#include "pack_scene_fixture.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "activities/GamePlaySceneHorseRoomCleaning.h"
#include "engine/content/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"
#include "engine/services/RecordingAudio.h"
#include "platform/files/HeaderImageSource.h"

namespace {


struct CleaningScene : PackSceneTest<GamePlaySceneHorseRoomCleaning> {
    GamePlaySceneHorseRoomCleaning* room = nullptr;

    void SetUp() override {
        OPEN_PACK_SCENE("HorseRoomCleaup/bg.png");
        room = layer;
    }

    void tap(const eng::Node* node) {
        const auto t = at(node->worldBoundingBox().center());
        ASSERT_TRUE(room->onTouchBegan(t));
        room->onTouchEnded(t);
    }
    // Down on the tool, the moves, up at the last point.
    void stroke(const eng::Node* tool, const std::vector<eng::Vec2>& moves) {
        ASSERT_TRUE(room->onTouchBegan(at(tool->worldBoundingBox().center())));
        for (const auto& p : moves) room->onTouchMoved(at(p));
        room->onTouchEnded(at(moves.back()));
    }
    void sweepAll() {
        for (int k = 0; k < 5; ++k) {
            tap(room->cleaningTools[0]);
            run(1.55);
        }
    }
    std::vector<std::string> effectsSince(std::size_t from) {
        std::vector<std::string> out;
        const auto& all = audio().calls();
        for (std::size_t i = from; i < all.size(); ++i) {
            if (all[i].what == "effect") out.push_back(all[i].path);
            if (all[i].what == "stopAllEffects") out.push_back("(stop all)");
        }
        return out;
    }
    int expressionSounds() {
        static const std::regex kExpression{R"(sounds/expressionSound/[0-5]\.mp3)"};
        const auto list = audio().effectsPlayed();
        return static_cast<int>(
            std::count_if(list.begin(), list.end(), [](const std::string& p) { return std::regex_match(p, kExpression); }));
    }
};

TEST_F(CleaningScene, OneOfTheSixExpressionSoundsEveryFiveSeconds) {
    run(4.9);
    EXPECT_EQ(expressionSounds(), 0);
    run(0.2);
    EXPECT_EQ(expressionSounds(), 1);
    run(10);
    EXPECT_EQ(expressionSounds(), 3);
}

TEST_F(CleaningScene, SweptFloorEndsTheTapSoundThenBursts) {
    room->onEnterTransitionFinished();
    sweepAll();
    EXPECT_FALSE(room->toolLive(2));
    const std::size_t mark = audio().calls().size();
    run(0.5);
    EXPECT_TRUE(room->toolLive(2));
    EXPECT_TRUE(room->explosion->emitting());
    const auto after = effectsSince(mark);
    const std::vector<std::string> want{"(stop all)", "sounds/water-clean.mp3"};
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 2), want);
}

TEST_F(CleaningScene, LastSpotSoundsAfterTheStopAndTheStarPopupBursts) {
    sweepAll();
    run(0.5);
    // Wipe every spot of each tool in turn with moves that sit on the spot.
    struct Job {
        int tool;
        int spots[2];
    };
    const Job jobs[3] = {{2, {1, 2}}, {3, {5, 6}}, {4, {3, 4}}};
    std::size_t mark = 0;
    for (const auto& job : jobs) {
        ASSERT_TRUE(room->toolLive(job.tool)) << "tool " << job.tool;
        eng::Sprite* tool = room->cleaningTools[static_cast<std::size_t>(job.tool - 1)];
        for (int spot : job.spots) {
            const eng::Vec2 p = room->dirtSpots[static_cast<std::size_t>(spot - 1)]->position();
            if (spot == job.spots[1]) run(0.4);  // the tool is home again after the first stroke
            if (job.tool == 4 && spot == job.spots[1]) mark = audio().calls().size();
            stroke(tool, std::vector<eng::Vec2>(240, p));
        }
        EXPECT_FALSE(room->toolLive(job.tool));
        if (job.tool != 4) run(2);
    }
    // The last spot's sound comes right after the stop of all effects, not cut by it.
    const auto last = effectsSince(mark);
    const auto stop = std::find(last.begin(), last.end(), "(stop all)");
    ASSERT_NE(stop, last.end());
    ASSERT_NE(stop + 1, last.end());
    EXPECT_EQ(*(stop + 1), "sounds/roomcleanat-last.mp3");
    // One second later the star popup shows with a burst.
    run(0.9);
    EXPECT_FALSE(room->explosion->emitting());
    EXPECT_EQ(room->starPopup->scale(), 0);
    run(0.15);
    EXPECT_TRUE(room->explosion->emitting());
    EXPECT_EQ(room->starPopup->scale(), 1);
}

// The scrub finished as far left as its last spot allows still leaves the screen on its way out.
TEST_F(CleaningScene, TheScrubLeavesTheScreenFromTheFarLeftOfItsLastSpot) {
    sweepAll();
    run(0.5);
    const std::pair<int, int> earlier[2] = {{2, 1}, {3, 5}};
    for (const auto& [tool, first] : earlier) {
        eng::Sprite* t = room->cleaningTools[static_cast<std::size_t>(tool - 1)];
        stroke(t, std::vector<eng::Vec2>(240, room->dirtSpots[static_cast<std::size_t>(first - 1)]->position()));
        run(0.4);
        stroke(t, std::vector<eng::Vec2>(240, room->dirtSpots[static_cast<std::size_t>(first)]->position()));
        run(2);
    }
    ASSERT_TRUE(room->toolLive(4));
    eng::Sprite* scrub = room->cleaningTools[3];
    stroke(scrub, std::vector<eng::Vec2>(240, room->dirtSpots[3]->position()));
    run(0.4);
    // Its box just reaches spot 3 from the left.
    const eng::Rect spot = room->dirtSpots[2]->worldBoundingBox();
    const eng::Vec2 farLeft{spot.origin.x - scrub->contentSize().width / 2 + 1, spot.center().y};
    stroke(scrub, std::vector<eng::Vec2>(240, farLeft));
    ASSERT_FALSE(room->toolLive(4));
    run(1.1);
    EXPECT_GE(scrub->worldBoundingBox().origin.x, 960);
}

}  // namespace
