// The game's own layout files (assets/layouts), loaded and played the way the scenes use them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "engine/content/Layout.h"
#include "engine/core/Sprite.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ScrollView.h"

using testing_content::ContentTest;

namespace {
// The prompt test puts the centre of its layout at 480, 320, which is the middle of this
// rectangle.
const eng::Rect kScreen{0, 0, 960, 640};
}

// The activities in play order: the first column of the table the pack build places the boards from.
std::vector<std::string> activityNames() {
    std::ifstream in(std::filesystem::path(HORSECARE_SOURCE_DIR) / "activities" / "activities.tsv");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        // Only the text before the first tab is kept. A line without a tab is kept whole, because
        // find then returns npos and substr takes everything. A table that cannot be opened gives
        // an empty list, which the selection test catches before it loops.
        if (!line.empty() && line[0] != '#') names.push_back(line.substr(0, line.find('\t')));
    }
    return names;
}

// The layouts as the pack build makes them (the selection's boards come from the activity
// table), with the pictures they name at their real sizes.
class GameLayouts : public ContentTest {
protected:
    void SetUp() override {
        const std::filesystem::path pack = HORSECARE_BINARY_DIR "/pack";
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so a build without
        // the pack reports skipped tests, not failed ones.
        if (!std::filesystem::exists(pack / "SelectionScence.csb.json")) GTEST_SKIP() << "no asset pack at " << pack;
        for (const auto& e : std::filesystem::recursive_directory_iterator(pack)) {
            if (!e.is_regular_file()) continue;
            const std::string name = e.path().string();
            const bool layout = name.ends_with(".csb.json");
            const auto rel = std::filesystem::relative(e.path(), pack);
            // The first component of the relative path; for a file directly in the pack this is
            // the file name itself, so it matches none of the folders below.
            const std::string top = rel.begin()->string();
            // Layouts are taken from anywhere in the pack, other files only from three top folders
            // plus one horse picture. This is all the pack data the tests below have to work with.
            if (layout || top == "selection" || top == "starsPop" || top == "exitMenu" || rel == "mainMenu/horse/1.png") {
                std::filesystem::create_directories((root_ / rel).parent_path());
                // copy_file without options fails when the target exists, so the test root must
                // not already hold these files, and the parent folder has to be made first.
                std::filesystem::copy_file(e.path(), root_ / rel);
            }
        }
        engine_.files.appendSearchPath("Armatures");
    }
};

TEST_F(GameLayouts, ExitPromptKeepsItsButtonsOffScreenWhenClosed) {
    auto layer = eng::Node::make();
    auto prompt = eng::layout::load("exitMenu.csb");
    prompt->setAnchor({0.5f, 0.5f});
    prompt->setPosition(480, 320);
    layer->addChild(prompt);
    auto scene = runWith(layer);
    auto tl = eng::layout::loadTimeline("exitMenu.csb");
    prompt->runAction(tl);
    // Sets the closed pose without playing anything, so the first checks see the prompt before
    // "exitIn" has moved it.
    tl->gotoFrameAndPause(0);
    eng::Node* text = eng::layout::child(prompt.get(), "text");
    ASSERT_TRUE(text);
    eng::Node* yes = text->childByName("yes");
    eng::Node* no = text->childByName("no");
    ASSERT_TRUE(yes && no);
    // Any overlap counts as on screen, so the closed prompt may not show even an edge of a button.
    // The open prompt is held to less: only the centres must lie inside.
    auto onScreen = [&](eng::Node* n) { return n->worldBoundingBox().intersects(kScreen); };
    EXPECT_FALSE(onScreen(yes));
    EXPECT_FALSE(onScreen(no));

    ASSERT_TRUE(tl->play("exitIn", false));
    // 30 steps of 1/30 s give the opening one second to finish.
    tick(1.0f / 30, 30);
    EXPECT_TRUE(kScreen.contains(yes->worldBoundingBox().center()));
    EXPECT_TRUE(kScreen.contains(no->worldBoundingBox().center()));
    // The tap test of the prompt: a touch converted into the coordinates of "text".
    const eng::Vec2 tapNo = text->convertToNode(no->worldBoundingBox().center());
    // A node's bounding box is in its parent's coordinates, here those of "text", so the touch has
    // to be converted into that space before the two are compared. The second check makes sure the
    // boxes do not overlap at this point.
    EXPECT_TRUE(no->boundingBox().contains(tapNo));
    EXPECT_FALSE(yes->boundingBox().contains(tapNo));

    ASSERT_TRUE(tl->play("exitOut", false));
    tick(1.0f / 30, 30);
    EXPECT_FALSE(onScreen(yes));
    EXPECT_FALSE(onScreen(no));

    auto shade = eng::layout::load("Armatures/black.csb");
    EXPECT_EQ(shade->contentSize(), eng::Size(960, 640));
    EXPECT_FALSE(shade->children().empty());
    // The streamed message is evaluated only when the expectation fails, and then the list has at
    // least one entry for front() to return.
    EXPECT_TRUE(logs_.empty()) << logs_.front();
}

TEST_F(GameLayouts, SelectionLandscapeHasItsBoardsHorsesAndAnimations) {
    auto layer = eng::Node::make();
    auto layout = eng::layout::load("SelectionScence.csb");
    layer->addChild(layout, 1);
    auto scene = runWith(layer);
    // Two timelines come from the same file because the clouds and the boards later loop at the
    // same time, each as its own action on the layout.
    auto intro = eng::layout::loadTimeline("SelectionScence.csb");
    auto boards = eng::layout::loadTimeline("SelectionScence.csb");
    layout->runAction(intro);
    layout->runAction(boards);

    auto* sv = dynamic_cast<eng::ScrollView*>(layout->findDescendant("ScrollView"));
    ASSERT_TRUE(sv);
    // A dynamic_cast of null is null, so a missing node and a node of the wrong type fail in the
    // same way.
    EXPECT_TRUE(dynamic_cast<eng::Sprite*>(sv->findDescendant("Horse1")));
    EXPECT_TRUE(dynamic_cast<eng::Sprite*>(sv->findDescendant("Horse2")));
    // One board per activity, each standing on the land, and the land as wide as the content.
    const auto* land = dynamic_cast<eng::Sprite*>(sv->findDescendant("Land"));
    ASSERT_TRUE(land);
    const eng::Rect ground = land->boundingBox();
    EXPECT_FLOAT_EQ(ground.origin.x, 0);
    EXPECT_FLOAT_EQ(ground.size.width, sv->innerSize().width);
    const auto names = activityNames();
    ASSERT_FALSE(names.empty());
    std::vector<eng::Button*> buttons;
    // Boards are numbered from 1 and the names from 0, hence names[i - 1] in the messages.
    for (std::size_t i = 1; i <= names.size(); ++i) {
        auto* b = dynamic_cast<eng::Button*>(sv->findDescendant("Button" + std::to_string(i)));
        ASSERT_TRUE(b) << names[i - 1];
        const eng::Rect board = b->boundingBox();
        EXPECT_GE(board.origin.x, ground.origin.x) << names[i - 1];
        EXPECT_LE(board.origin.x + board.size.width, ground.origin.x + ground.size.width) << names[i - 1];
        buttons.push_back(b);
    }
    // Together with the loop this fixes the number of boards: Button1 to ButtonN exist and the
    // next number does not.
    EXPECT_FALSE(sv->findDescendant("Button" + std::to_string(names.size() + 1)));
    // The intro scroll ends where it began, within the 3 s before the boards open.
    ASSERT_TRUE(intro->play("ScrollAnimation", false));
    // 45 steps of 1/30 s are 1.5 s, the middle of the 3 s allowed. The offset must have moved by
    // then, or the final check for 0 would also pass for an intro that never scrolled.
    tick(1.0f / 30, 45);
    EXPECT_LT(sv->offset().x, -100);
    tick(1.0f / 30, 45);
    EXPECT_FALSE(intro->playing());
    EXPECT_FLOAT_EQ(sv->offset().x, 0);

    ASSERT_TRUE(intro->play("NewCloudAnimation", true));
    ASSERT_TRUE(boards->play("NewBoardAnimation", true));
    // Copied before the half second of playing (15 steps), so there is an old position to compare
    // with.
    const eng::Vec2 cloudAt = sv->findDescendant("Cloud1")->position();
    tick(1.0f / 30, 15);
    EXPECT_NE(buttons[0]->rotation(), 0.0f);
    EXPECT_NE(sv->findDescendant("Cloud1")->position(), cloudAt);

    // The first board is touchable on the first screen and tells its callback.
    int touched = 0;
    // Adds one for Began only, so the release that follows does not raise the count to two.
    buttons[0]->setTouchCallback([&](eng::Button*, eng::TouchPhase p) { touched += p == eng::TouchPhase::Began; });
    // Read after the animation has moved the board, and with no tick before the touch, so the
    // point matches where the board is now.
    const eng::Vec2 at = buttons[0]->worldBoundingBox().center();
    EXPECT_TRUE(kScreen.contains(at));
    engine_.input->touchDown(1, at);
    engine_.input->touchUp(1, at);
    EXPECT_EQ(touched, 1);
    EXPECT_TRUE(logs_.empty()) << logs_.front();
}

TEST_F(GameLayouts, StarPopupAnimatesItsStars) {
    auto popup = eng::layout::load("levelUp.csb");
    auto scene = runWith(popup);
    auto tl = eng::layout::loadTimeline("levelUp.csb");
    popup->runAction(tl);
    ASSERT_TRUE(tl->play("starAnimation", false));
    eng::Node* star = popup->findDescendant("Star1");
    ASSERT_TRUE(star);
    // Checked before any tick: the star has to be hidden as soon as the animation is started. The
    // 40 steps after it, about 1.33 s, must be enough to finish it at full size.
    EXPECT_FLOAT_EQ(star->scale(), 0.0f);
    tick(1.0f / 30, 40);
    EXPECT_FALSE(tl->playing());
    EXPECT_FLOAT_EQ(star->scale(), 1.0f);
    EXPECT_TRUE(logs_.empty()) << logs_.front();
}
