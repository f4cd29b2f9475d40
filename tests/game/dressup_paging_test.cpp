// The dress-up panel's handlers called directly, as a menu never would: past either end of the
// list, and after the panel is gone. The script driver cannot reach these, since a hidden arrow
// and a removed thumbnail take no touch.
#include <gtest/gtest.h>

#include "pack_scene_fixture.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "activities/GamePlaySceneHorseDressUp.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/services/RecordingAudio.h"
#include "engine/ui/Menu.h"
#include "platform/files/HeaderImageSource.h"

namespace {

struct DressUpPanel : PackSceneTest<GamePlaySceneHorseDressUp> {
    GamePlaySceneHorseDressUp* dressUp = nullptr;

    void SetUp() override {
        OPEN_PACK_SCENE("Dressup/grid.png");
        dressUp = layer;
        engine.tick(1.0f / 30.0f);
    }

    int played(const std::string& path) {
        const auto list = dynamic_cast<eng::RecordingAudio&>(engine.audio()).effectsPlayed();
        return static_cast<int>(std::count(list.begin(), list.end(), path));
    }

    // The names of the thumbnails on show, "" when there is no panel.
    std::string page() const {
        if (!dressUp->thumbLayer) return "";
        std::string names;
        for (int i = 1; i <= 13; ++i) {
            if (dressUp->thumbLayer->findDescendant("thumb" + std::to_string(i))) names += std::to_string(i) + " ";
        }
        return names;
    }
};

TEST_F(DressUpPanel, ArrowsNeverPageBeyondTheList) {
    dressUp->loadLeftScrollView(dressUp->categoryButtons[0]);
    ASSERT_NE(dressUp->thumbPanel, nullptr);

    // Before the first page: nothing changes, the right-edge arrow stays hidden.
    dressUp->upperArrowButtonTapped(dressUp->prevPageItem);
    EXPECT_EQ(dressUp->firstThumb, 0);
    EXPECT_EQ(page(), "1 2 3 ");
    EXPECT_FALSE(dressUp->prevPageMenu->visible());

    for (int i = 0; i < 3; ++i) dressUp->lowerArrowButtonTapped(dressUp->nextPageItem);
    EXPECT_EQ(page(), "10 11 12 ");
    // Beyond the last page: still items 10 to 12, the left-edge arrow stays hidden.
    dressUp->lowerArrowButtonTapped(dressUp->nextPageItem);
    EXPECT_EQ(dressUp->firstThumb, 9);
    EXPECT_EQ(page(), "10 11 12 ");
    EXPECT_FALSE(dressUp->nextPageMenu->visible());
    EXPECT_TRUE(dressUp->prevPageMenu->visible());
}

TEST_F(DressUpPanel, StrayCallsWithoutAPanelChangeNothing) {
    const std::string dress = dressUp->wornItems[0]->pictureName();
    // No panel was ever opened: the arrows and a thumbnail call are ignored.
    dressUp->lowerArrowButtonTapped(nullptr);
    dressUp->upperArrowButtonTapped(nullptr);
    auto stray = eng::MenuImageItem::create("Dressup/dress/t1.png", "Dressup/dress/t1.png");
    stray->setTag(0);
    dressUp->leftMenuListButtonTapped(stray.get());
    EXPECT_EQ(dressUp->wornItems[0]->pictureName(), dress);
    EXPECT_EQ(page(), "");

    // A button without a category tag opens nothing.
    auto untagged = eng::MenuImageItem::create("Dressup/Button/1.png", "Dressup/Button/1.png");
    dressUp->loadLeftScrollView(untagged.get());
    EXPECT_EQ(dressUp->thumbPanel, nullptr);

    // A thumbnail chosen, then the same call again once the panel is gone: one change only.
    dressUp->loadLeftScrollView(dressUp->categoryButtons[3]);
    stray->setTag(7);
    dressUp->leftMenuListButtonTapped(stray.get());
    EXPECT_EQ(dressUp->wornItems[3]->pictureName(), "Dressup/belt/8.png");
    EXPECT_EQ(dressUp->thumbPanel, nullptr);
    stray->setTag(2);
    dressUp->leftMenuListButtonTapped(stray.get());
    dressUp->lowerArrowButtonTapped(nullptr);
    EXPECT_EQ(dressUp->wornItems[3]->pictureName(), "Dressup/belt/8.png");
    EXPECT_EQ(played("sounds/great.mp3"), 1);
    EXPECT_EQ(page(), "");
}

}  // namespace
