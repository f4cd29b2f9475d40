// The frame every activity scene is built on, checked right after creation against one table of
// the values in which the activity scenes differ: button places, menu z, hint hand, start sound; and
// the parts they share: exit prompt, star popup, the two particle systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "activities/ActivityLayer.h"
#include "activities/Activities.h"
#include "activities/GamePlaySceneEating.h"
#include "activities/GamePlaySceneHorseDressUp.h"
#include "activities/GamePlaySceneHorseRiding.h"
#include "activities/GamePlaySceneHorseRoomCleaning.h"
#include "activities/GamePlaySceneHorseTreatment.h"
#include "activities/GamePlaySceneHurtMaking.h"
#include "activities/GamePlaySceneSpa.h"
#include "engine/content/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/services/RecordingAudio.h"
#include "engine/ui/Menu.h"
#include "pack_scene_fixture.h"
#include "scenes/GamePlaySceneSelection.h"
#include "scenes/MainMenu.h"

namespace {

// The rows of kCases fill these fields by position, so a field added or moved here has to be added
// or moved in each row.
struct FrameCase {
    const char* layer;
    // A function rather than a finished scene: the fixture calls it once the engine is set up, and
    // the table test compares its address with the activity's createScene.
    std::shared_ptr<eng::Scene> (*make)();
    eng::Vec2 back, sound, next;
    int menuZ;
    std::optional<eng::Vec2> hint;  // none: the scene makes no hint hand of the frame's
    int hintZ;
    const char* startSound;
    bool starPopup;
};

// GoogleTest finds this by the argument's type, so a failing case is reported by its layer name
// instead of as raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.layer; }

// The rows stand in play order, because the table test walks them and activities() with one index.
// An activity added to only one of the two fails the size check there.
const FrameCase kCases[] = {
    {"GamePlaySceneHurtMaking", &GamePlaySceneHurtMaking::createScene, {442, 60}, {542, 60}, {883, 60}, 6,
     eng::Vec2{214, 316}, 7, "sounds/hurtMakingstart.mp3", true},
    {"GamePlaySceneHorseRoomCleaning", &GamePlaySceneHorseRoomCleaning::createScene, {80, 505}, {150, 505},
     {850, 505}, 6, eng::Vec2{0, 0}, 3, "sounds/roomcleaningstart.mp3", true},
    {"GamePlaySceneHorseRiding", &GamePlaySceneHorseRiding::createScene, {700, 40}, {780, 40}, {880, 40}, 1,
     eng::Vec2{268, 529}, 3, "sounds/ridingstr.mp3", true},
    {"GamePlaySceneEating", &GamePlaySceneEating::createScene, {49.5f, 507}, {130, 507}, {220, 507}, 6,
     eng::Vec2{660, 440}, 8, "sounds/eatingstart.mp3", true},
    {"GamePlaySceneSpa", &GamePlaySceneSpa::createScene, {700, 525}, {770, 525}, {850, 525}, 6, eng::Vec2{520, 320},
     7, "sounds/spastart.mp3", true},
    {"GamePlaySceneHorseTreatment", &GamePlaySceneHorseTreatment::createScene, {670, 40}, {780, 40}, {880, 40}, 6,
     eng::Vec2{594, 288}, 6, "sounds/treatmentstart.mp3", true},
    // Dress-up: the forward button is its home button; it never shows a hint hand or star popup.
    {"GamePlaySceneHorseDressUp", &GamePlaySceneHorseDressUp::createScene, {60, 525}, {170, 525}, {750, 525}, 3,
     std::nullopt, 0, "sounds/dressupstart.mp3", false},
};

// The scene owns the layer, so the plain pointer is good as long as the scene is held. The engine
// is declared first and so is destroyed after the scene.
struct ActivityFrame : ::testing::TestWithParam<FrameCase> {
    eng::Engine engine;
    std::shared_ptr<eng::Scene> scene;
    ActivityLayer* layer = nullptr;

    void SetUp() override {
        // A skip or a fatal failure in SetUp keeps the test body from running, so the tests use
        // the layer without checking it for null.
        if (!useGameSetupOnPack(engine, "levelUp.csb.json")) GTEST_SKIP() << "no asset pack";
        scene = GetParam().make();
        for (const auto& child : scene->children()) {
            if (auto* l = dynamic_cast<ActivityLayer*>(child.get())) layer = l;
        }
        ASSERT_NE(layer, nullptr);
    }
};

// ASSERT_NE leaves only this helper, which is why it returns void: a missing node is reported
// under its label and its position is never read.
void expectAt(const eng::Node* node, eng::Vec2 p, const char* what) {
    ASSERT_NE(node, nullptr) << what;
    EXPECT_FLOAT_EQ(node->position().x, p.x) << what;
    EXPECT_FLOAT_EQ(node->position().y, p.y) << what;
}

TEST_P(ActivityFrame, ButtonsHintAndStartSoundFollowTheSceneTable) {
    const FrameCase& c = GetParam();
    EXPECT_EQ(layer->name(), c.layer);
    expectAt(layer->backButton, c.back, "back");
    expectAt(layer->nextButton, c.next, "next");
    expectAt(layer->music.soundItem, c.sound, "sound");
    ASSERT_NE(layer->buttonMenu, nullptr);
    EXPECT_EQ(layer->buttonMenu->localZ(), c.menuZ);
    EXPECT_TRUE(layer->nextButton->enabled()) << "the child may skip forward from the start";

    // Room cleaning's {0, 0} is a real position and is checked; the empty optional of the dress-up
    // row skips the block.
    if (c.hint) {
        expectAt(layer->hintHand, *c.hint, "hint hand");
        EXPECT_EQ(layer->hintHand->localZ(), c.hintZ);
        EXPECT_FALSE(layer->hintHand->visible());
        EXPECT_EQ(layer->hintHand->pictureName(), "hand-XS.png");
    }

    // The count must be exactly 1, so a start sound that is missing fails as well as one played
    // twice.
    const auto played = dynamic_cast<eng::RecordingAudio&>(engine.audio()).effectsPlayed();
    EXPECT_EQ(std::count(played.begin(), played.end(), std::string(c.startSound)), 1);
}

TEST_P(ActivityFrame, SharedLayersStandAtTheirZ) {
    const eng::Node* prompt = layer->childByName("exitMenu");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->localZ(), 10);

    ASSERT_NE(layer->explosion, nullptr);
    EXPECT_EQ(layer->explosion->localZ(), 5);
    expectAt(layer->explosion, {480, 320}, "explosion");

    // The dress-up row ends here as a pass, not a skip, with its exit prompt and explosion already
    // checked.
    if (!GetParam().starPopup) return;
    ASSERT_NE(layer->tinyExplosion, nullptr);
    EXPECT_EQ(layer->tinyExplosion->localZ(), 6);
    expectAt(layer->tinyExplosion, {480, 320}, "sparkle");
    ASSERT_NE(layer->starPopup, nullptr);
    EXPECT_EQ(layer->starPopup->localZ(), 10);
    // The popup is a child from the start but has no size until it is shown.
    EXPECT_FLOAT_EQ(layer->starPopup->scale(), 0);
    expectAt(layer->starPopup, {480, 320}, "star popup");
    // Sharing z 10 with the exit prompt, the popup is added later and so drawn above it.
    const auto& kids = layer->children();
    // Both searches run over the same list, so the two iterators can be compared as places in the
    // child order.
    const auto promptAt = std::find_if(kids.begin(), kids.end(), [&](const auto& n) { return n.get() == prompt; });
    const auto popupAt =
        std::find_if(kids.begin(), kids.end(), [&](const auto& n) { return n.get() == layer->starPopup; });
    EXPECT_LT(promptAt, popupAt);
}

// The layer name becomes the end of the test's name, so it must be unique among the rows and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryActivity, ActivityFrame, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.layer); });

// The table of activities is what the selection, the back/next chain and the last activity's
// home button read: its order is the play order of the cases above, each with its own board.
TEST(ActivityTable, RowsFollowThePlayOrderWithOneBoardEach) {
    // This test uses no fixture, so it runs without the asset pack too.
    const auto all = activities();
    // Fatal on purpose: the loop below indexes kCases with the same i and would run past its end
    // if activities() were longer.
    ASSERT_EQ(all.size(), std::size(kCases));
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_STREQ(all[i].name, kCases[i].layer);
        EXPECT_EQ(all[i].createScene, kCases[i].make) << all[i].name;
        // Boards count from 1 and rows from 0: row 0 has "Button1", row 6 has "Button7".
        EXPECT_EQ(boardOf(i), "Button" + std::to_string(i + 1));
        EXPECT_EQ(isLast(all[i]), i + 1 == all.size()) << all[i].name;
        // The first row has no row before it and the last none after it; what those two ends lead
        // to is checked after the loop.
        if (i > 0) {
            EXPECT_EQ(sceneBefore(all[i]), all[i - 1].createScene) << all[i].name;
        }
        if (i + 1 < all.size()) {
            EXPECT_EQ(sceneAfter(all[i]), all[i + 1].createScene) << all[i].name;
        }
    }
    EXPECT_EQ(sceneBefore(all.front()), &GamePlaySceneSelection::createScene);
    EXPECT_EQ(sceneAfter(all.back()), &MainMenu::createScene);
    // An unknown name gives a row without a scene function, and asking what follows that row gives
    // null as well.
    EXPECT_EQ(activityNamed("no such activity").createScene, nullptr);
    EXPECT_EQ(sceneAfter(activityNamed("no such activity")), nullptr);
}

}  // namespace
