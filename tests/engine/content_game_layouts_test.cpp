// The game's own layout files (assets/layouts), loaded and played the way the scenes use them.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/content/Layout.h"
#include "engine/core/Sprite.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ScrollView.h"

using testing_content::ContentTest;

namespace {
// The screen that the tests measure visibility against, in world coordinates.
const eng::Rect kScreen{0, 0, 960, 640};
}

// Each test gets a fresh copy of the real layout files but invented pictures. A layout edit that
// renames a node or an animation used here therefore fails these tests, while changes to the
// artwork do not.
class GameLayouts : public ContentTest {
protected:
    void SetUp() override {
        const std::filesystem::path src = std::filesystem::path(HORSECARE_SOURCE_DIR) / "assets" / "layouts";
        for (const auto& e : std::filesystem::recursive_directory_iterator(src)) {
            if (e.path().string().ends_with(".csb.json")) {
                // Subfolders are kept, since layouts are also asked for by a path such as
                // "Armatures/black.csb".
                const auto rel = std::filesystem::relative(e.path(), src);
                // copy_file does not create folders, so the target's folder has to exist first.
                std::filesystem::create_directories((root_ / rel).parent_path());
                std::filesystem::copy_file(e.path(), root_ / rel);
            }
        }
        // Stand-ins of the layout pictures at the sizes the art is drawn at.
        for (int i = 1; i <= 7; ++i) picture("selection/board" + std::to_string(i) + ".png", 220, 200);
        picture("selection/land.png", 1920, 640);
        picture("selection/cloud1.png", 200, 100);
        picture("selection/cloud2.png", 150, 80);
        picture("mainMenu/horse/1.png", 210, 200);
        picture("starsPop/panel.png", 520, 360);
        picture("starsPop/star.png", 150, 150);
        picture("exitMenu/panel.png", 480, 320);
        picture("exitMenu/yes.png", 120, 120);
        picture("exitMenu/no.png", 120, 120);
        picture("exitMenu/shade.png", 960, 640);
        // Lets a layout stored in Armatures be found by its bare file name as well.
        engine_.files.appendSearchPath("Armatures");
    }
};

TEST_F(GameLayouts, ExitPromptKeepsItsButtonsOffScreenWhenClosed) {
    auto layer = eng::Node::make();
    auto prompt = eng::layout::load("exitMenu.csb");
    // A centred anchor at (480, 320) puts the prompt in the middle of the 960 x 640 screen.
    prompt->setAnchor({0.5f, 0.5f});
    prompt->setPosition(480, 320);
    layer->addChild(prompt);
    auto scene = runWith(layer);
    auto tl = eng::layout::loadTimeline("exitMenu.csb");
    prompt->runAction(tl);
    // Puts the prompt in its closed pose at once: the positions are checked below before any tick
    // has run. The timeline is attached to the prompt first so that it has nodes to pose.
    tl->gotoFrameAndPause(0);
    eng::Node* text = eng::layout::child(prompt.get(), "text");
    ASSERT_TRUE(text);
    eng::Node* yes = text->childByName("yes");
    eng::Node* no = text->childByName("no");
    ASSERT_TRUE(yes && no);
    // Intersection is the strict test for being closed: even a button edge reaching into the
    // screen counts as visible. For the open prompt it is enough that the button's centre is
    // inside.
    auto onScreen = [&](eng::Node* n) { return n->worldBoundingBox().intersects(kScreen); };
    EXPECT_FALSE(onScreen(yes));
    EXPECT_FALSE(onScreen(no));

    ASSERT_TRUE(tl->play("exitIn", false));
    // 30 frames of 1/30 s give the animation one second to finish.
    tick(1.0f / 30, 30);
    EXPECT_TRUE(kScreen.contains(yes->worldBoundingBox().center()));
    EXPECT_TRUE(kScreen.contains(no->worldBoundingBox().center()));
    // The tap test of the prompt: a touch converted into the coordinates of "text".
    const eng::Vec2 tapNo = text->convertToNode(no->worldBoundingBox().center());
    // boundingBox is in the parent's coordinates, and the parent of both buttons is "text", so the
    // point has to be converted into that space first. The second check makes sure the buttons do
    // not overlap at this point.
    EXPECT_TRUE(no->boundingBox().contains(tapNo));
    EXPECT_FALSE(yes->boundingBox().contains(tapNo));

    ASSERT_TRUE(tl->play("exitOut", false));
    tick(1.0f / 30, 30);
    EXPECT_FALSE(onScreen(yes));
    EXPECT_FALSE(onScreen(no));

    auto shade = eng::layout::load("Armatures/black.csb");
    EXPECT_EQ(shade->contentSize(), eng::Size(960, 640));
    EXPECT_FALSE(shade->children().empty());
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(logs_.empty()) << logs_.front();
}

TEST_F(GameLayouts, SelectionLandscapeHasItsBoardsHorsesAndAnimations) {
    auto layer = eng::Node::make();
    auto layout = eng::layout::load("SelectionScence.csb");
    layer->addChild(layout, 1);
    auto scene = runWith(layer);
    auto intro = eng::layout::loadTimeline("SelectionScence.csb");
    // Two timelines of the same file run on the same node, so the clouds and the boards can loop
    // at the same time, each with its own current animation.
    auto boards = eng::layout::loadTimeline("SelectionScence.csb");
    layout->runAction(intro);
    layout->runAction(boards);

    // A dynamic_cast of null is null, so the check below catches both a missing node and one of
    // the wrong type.
    auto* sv = dynamic_cast<eng::ScrollView*>(layout->findDescendant("ScrollView"));
    ASSERT_TRUE(sv);
    EXPECT_TRUE(dynamic_cast<eng::Sprite*>(sv->findDescendant("Horse1")));
    EXPECT_TRUE(dynamic_cast<eng::Sprite*>(sv->findDescendant("Horse2")));
    std::vector<eng::Button*> buttons;
    for (int i = 1; i <= 7; ++i) {
        auto* b = dynamic_cast<eng::Button*>(sv->findDescendant("Button" + std::to_string(i)));
        ASSERT_TRUE(b) << i;
        buttons.push_back(b);
    }
    // The intro scroll ends where it began, within the 3 s before the boards open.
    ASSERT_TRUE(intro->play("ScrollAnimation", false));
    // 45 frames are 1.5 s, half of the intro, when the view must be well away from its start. The
    // next 45 complete the 3 s.
    tick(1.0f / 30, 45);
    EXPECT_LT(sv->offset().x, -100);
    tick(1.0f / 30, 45);
    EXPECT_FALSE(intro->playing());
    EXPECT_FLOAT_EQ(sv->offset().x, 0);

    ASSERT_TRUE(intro->play("NewCloudAnimation", true));
    ASSERT_TRUE(boards->play("NewBoardAnimation", true));
    // Taken before the ticks, as a copy, so that the later position can be compared with it.
    const eng::Vec2 cloudAt = sv->findDescendant("Cloud1")->position();
    tick(1.0f / 30, 15);
    EXPECT_NE(buttons[0]->rotation(), 0.0f);
    EXPECT_NE(sv->findDescendant("Cloud1")->position(), cloudAt);

    // The first board is touchable on the first screen and tells its callback.
    int touched = 0;
    // Adds 1 for the Began phase and 0 for others, so the release that follows does not count.
    buttons[0]->setTouchCallback([&](eng::Button*, eng::TouchPhase p) { touched += p == eng::TouchPhase::Began; });
    // The board is swinging, so its centre is read after the last tick and touched without another
    // one in between.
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
    // No tick has run since play, so this also checks that play applies the first frame
    // immediately.
    EXPECT_FLOAT_EQ(star->scale(), 0.0f);
    // 40 frames are about 1.33 s, by which time the animation must have ended by itself and left
    // the star at full size.
    tick(1.0f / 30, 40);
    EXPECT_FALSE(tl->playing());
    EXPECT_FLOAT_EQ(star->scale(), 1.0f);
    EXPECT_TRUE(logs_.empty()) << logs_.front();
}
