// Hut making's painting, driven through the scene's touch handlers with the real pictures of the
// pack, so the brush and the hut parts have the boxes the game uses.
#include <gtest/gtest.h>

#include "pack_scene_fixture.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "activities/GamePlaySceneHurtMaking.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"
#include "engine/services/RecordingAudio.h"
#include "platform/files/HeaderImageSource.h"

namespace {

constexpr eng::Vec2 kBrushTray{67, 260.5f};
constexpr eng::Vec2 kOverRight{775, 128};  // centre of hut parts 4 and 6
constexpr eng::Vec2 kOverLeft{269, 128};   // centre of hut parts 5 and 7

using Step = GamePlaySceneHurtMaking::Step;

struct HutPainting : PackSceneTest<GamePlaySceneHurtMaking> {
    GamePlaySceneHurtMaking* hut = nullptr;

    void SetUp() override {
        OPEN_PACK_SCENE("hutmaking/PaintBrush.png");
        hut = layer;
        // Straight to the painting step: the brush icon is in the tray and live.
        hut->brushIcon->setPosition(kBrushTray);
        hut->step = Step::BrushOffered;
    }

    // One stroke: pick the brush up from the tray, `moves` moves around `over`, let go, and wait
    // until the icon is live again.
    void stroke(eng::Vec2 over, int moves) {
        ASSERT_EQ(hut->step, Step::BrushOffered);
        ASSERT_TRUE(hut->onTouchBegan(at(kBrushTray)));
        ASSERT_EQ(hut->step, Step::Painting);
        for (int i = 0; i < moves; ++i) hut->onTouchMoved(at({over.x + (i % 2 ? 5.0f : -5.0f), over.y}));
        hut->onTouchEnded(at(over));
        run(0.35);
    }
    int brushSounds() {
        const auto played = dynamic_cast<eng::RecordingAudio&>(engine.audio()).effectsPlayed();
        return static_cast<int>(std::count(played.begin(), played.end(), "sounds/paint-brushee.mp3"));
    }
    int opacity(int part) { return hut->hutParts[static_cast<std::size_t>(part - 1)]->opacity(); }
};

TEST_F(HutPainting, ProgressSurvivesStrokesAndSnapsAfter240) {
    for (int n = 1; n <= 4; ++n) {
        stroke(kOverRight, 60);
        EXPECT_EQ(opacity(6), 60 * n) << "after stroke " << n;
        EXPECT_EQ(opacity(4), 255 - 60 * n) << "after stroke " << n;
        EXPECT_FALSE(hut->partPainted[0]);
    }
    EXPECT_EQ(brushSounds(), 6);
    // The left pair is untouched by strokes over the right one.
    EXPECT_EQ(opacity(7), 0);
    EXPECT_EQ(opacity(5), 255);

    stroke(kOverRight, 1);
    EXPECT_EQ(opacity(6), 255);
    EXPECT_EQ(opacity(4), 0);
    EXPECT_TRUE(hut->partPainted[0]);
    EXPECT_EQ(hut->paintRubs.moves, 240);

    // One part alone finishes nothing.
    run(3.5);
    EXPECT_EQ(hut->starPopup->scale(), 0.0f);
    EXPECT_EQ(hut->step, Step::BrushOffered);
}

TEST_F(HutPainting, BothPartsShareOneMoveCounter) {
    stroke(kOverLeft, 20);
    EXPECT_EQ(brushSounds(), 0);
    stroke(kOverRight, 20);
    EXPECT_EQ(hut->paintRubs.moves, 40);
    EXPECT_EQ(brushSounds(), 1);
    EXPECT_EQ(opacity(7), 20);
    EXPECT_EQ(opacity(6), 20);
}

TEST_F(HutPainting, CompletesOneSecondAfterTheSecondPartIsDone) {
    stroke(kOverLeft, 241);
    EXPECT_TRUE(hut->partPainted[1]);
    ASSERT_TRUE(hut->onTouchBegan(at(kBrushTray)));
    for (int i = 0; i < 241; ++i) hut->onTouchMoved(at(kOverRight));
    // The move that finished the second part ended the stroke: the brush goes home by itself.
    EXPECT_NE(hut->step, Step::Painting);
    EXPECT_NE(hut->step, Step::BrushOffered);
    hut->onTouchMoved(at(kOverRight));
    hut->onTouchEnded(at(kOverRight));
    run(0.9);
    EXPECT_EQ(hut->starPopup->scale(), 0.0f);
    EXPECT_EQ(hut->paintBrush->position(), kBrushTray);
    run(0.2);
    EXPECT_EQ(hut->starPopup->scale(), 1.0f);
    EXPECT_FALSE(hut->paintBrush->visible());
    EXPECT_TRUE(hut->brushIcon->visible());
    // A touch on the tray after the end picks nothing up.
    EXPECT_TRUE(hut->onTouchBegan(at(kBrushTray)));
    EXPECT_NE(hut->step, Step::Painting);
    EXPECT_FALSE(hut->paintBrush->visible());
}

}  // namespace
