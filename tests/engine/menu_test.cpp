// Menus of image items: activation, hit tests, claiming over the layer behind, enabling,
// pictures replaced at run time, and callbacks that change the menu or leave the scene.
#include <gtest/gtest.h>

#include "engine/actions/Transform.h"
#include "engine/ui/Menu.h"
#include "input_fixture.h"

namespace {

using eng::Menu;
using eng::MenuImageItem;
using eng::MenuItem;
using eng::Vec2;
using inputtest::Lines;
using inputtest::picture;
using inputtest::recorder;

// Puts a claiming, swallowing listener on the layer behind each menu, so the journal tells who
// took a touch. A lone press line means that the menu kept it, while began:layer and ended:layer
// mean that the menu let it through.
class MenuTest : public inputtest::Running {
protected:
    MenuTest() {
        // The layer's own listener, behind the menu (as every scene has one).
        input().addTouchListener(recorder("layer", &lines, true, true), layer);
    }
    // An item of 100 x 50 at `at` whose callback records "press:NAME".
    std::shared_ptr<MenuImageItem> item(const std::string& name, Vec2 at) {
        // The two pictures have the same size but different names, so shownPicture tells the
        // pressed look from the normal one.
        auto i = MenuImageItem::create(picture(name + ".png", 100, 50), picture(name + "-down.png", 100, 50),
                                       [this, name](MenuItem*) { lines.push_back("press:" + name); });
        i->setName(name);
        i->setPosition(at);
        return i;
    }
    // The menu becomes a child of the layer with a positive z, so it is drawn over the layer and
    // is asked for touches before it.
    std::shared_ptr<Menu> menuOf(std::vector<eng::MenuItemPtr> items, int z = 4) {
        auto m = Menu::create(items);
        layer->addChild(m, z, "menu");
        return m;
    }
};

TEST_F(MenuTest, ATapOnAnItemRunsItsCallbackOnceWithTheItemAsSender) {
    auto play = item("play", {408, 211});
    MenuItem* sender = nullptr;
    play->setCallback([&](MenuItem* s) { sender = s; lines.push_back("press"); });
    menuOf({play});

    // The down alone selects the item and changes its picture. The callback waits for the up.
    input().touchDown(0, {408, 211});
    EXPECT_TRUE(play->selected());
    EXPECT_EQ(play->shownPicture(), "play-down.png");
    EXPECT_TRUE(lines.empty()) << "nothing runs before the finger lifts";
    input().touchUp(0, {408, 211});
    EXPECT_EQ(lines, (Lines{"press"}));
    EXPECT_EQ(sender, play.get());
    EXPECT_FALSE(play->selected());
    EXPECT_EQ(play->shownPicture(), "play.png");
}

// An item of 100 x 50 at 100,100 covers x 50 to 150 and y 75 to 125, edges included. So 50,75 hits
// it and 151,100 misses by one unit.
TEST_F(MenuTest, TheMenuTakesOnlyTouchesThatBeginOnAnEnabledItem) {
    auto a = item("a", {100, 100});
    auto off = item("off", {300, 100});
    off->setEnabled(false);
    menuOf({a, off});
    struct Case {
        Vec2 at;
        Lines expected;
    } cases[] = {
        {{100, 100}, {"press:a"}},
        {{50, 75}, {"press:a"}},                        // the corner of the box counts
        {{151, 100}, {"began:layer", "ended:layer"}},   // just outside
        {{300, 100}, {"began:layer", "ended:layer"}},   // a disabled item takes nothing
        {{600, 500}, {"began:layer", "ended:layer"}},
    };
    for (const auto& c : cases) {
        lines.clear();
        tap(c.at);
        EXPECT_EQ(lines, c.expected) << "at " << c.at.x << "," << c.at.y;
    }
}

TEST_F(MenuTest, TheHitTestUsesTheItemsScaledAndTurnedBox) {
    auto a = item("a", {200, 200});
    menuOf({a});
    // The box now covers 100 to 300 by 150 to 250. The tap at 290,245 lies inside it but outside
    // the unscaled box, which ends at 250,225.
    a->setScale(2.0f);  // 200 x 100
    tap({290, 245});
    EXPECT_EQ(lines, (Lines{"press:a"}));
    lines.clear();
    a->setScale(1.0f);
    // Turned upright, the box covers x 175 to 225 and y 150 to 250. The first tap hits only
    // because of the turn, and the second, at x 240, would have hit the box before it.
    a->setRotation(90);  // 50 x 100 upright
    tap({200, 245});
    tap({240, 200});
    EXPECT_EQ(lines, (Lines{"press:a", "began:layer", "ended:layer"}));
}

TEST_F(MenuTest, TheHitTestIsInTheMenusCoordinates) {
    auto a = item("a", {100, 100});
    auto m = menuOf({a});
    // The item keeps its position 100,100 within the menu, which puts it at 600,400 on screen. The
    // old spot now belongs to the layer.
    m->setPosition(500, 300);
    tap({100, 100});
    tap({600, 400});
    EXPECT_EQ(lines, (Lines{"began:layer", "ended:layer", "press:a"}));
}

// The menu holds on to the item the touch began on until the finger lifts. Moves switch only that
// item's selected state, and the place of the up decides whether the callback runs.
TEST_F(MenuTest, ReleasingOffTheItemDoesNothingAndComingBackRestoresThePress) {
    auto a = item("a", {100, 100});
    auto b = item("b", {300, 100});
    menuOf({a, b});
    input().touchDown(0, {100, 100});
    input().touchMove(0, {300, 100});
    EXPECT_FALSE(a->selected());
    EXPECT_FALSE(b->selected()) << "only the item the touch began on can be pressed";
    // The up lands on b, yet neither callback runs, and the layer hears nothing because the menu
    // still owns the touch.
    input().touchUp(0, {300, 100});
    EXPECT_TRUE(lines.empty());

    input().touchDown(1, {100, 100});
    input().touchMove(1, {600, 600});
    input().touchMove(1, {110, 100});
    EXPECT_TRUE(a->selected());
    input().touchUp(1, {110, 100});
    EXPECT_EQ(lines, (Lines{"press:a"}));
}

TEST_F(MenuTest, AnItemDisabledWhileHeldDoesNotFireAndCancelUnselects) {
    auto a = item("a", {100, 100});
    menuOf({a});
    input().touchDown(0, {100, 100});
    // Disabling drops the selected state at once, without waiting for the next touch event.
    a->setEnabled(false);
    EXPECT_FALSE(a->selected());
    input().touchUp(0, {100, 100});
    EXPECT_TRUE(lines.empty());

    a->setEnabled(true);
    input().touchDown(1, {100, 100});
    input().touchCancel(1, {100, 100});
    EXPECT_FALSE(a->selected());
    EXPECT_TRUE(lines.empty());
    // If the cancel had left the item held, the menu could not take this new touch.
    tap({100, 100});
    EXPECT_EQ(lines, (Lines{"press:a"})) << "the menu is free again after a cancel";
}

TEST_F(MenuTest, OverlappingItemsGiveTheTouchToTheOneInFront) {
    auto under = item("under", {100, 100});
    auto over = item("over", {120, 100});
    auto m = menuOf({});
    // The front item is added first, so the result must come from the z-order and not from the
    // order of adding.
    m->addItem(over, 2);
    m->addItem(under, 1);
    // The boxes cover x 50 to 150 and 70 to 170, so 110 lies in both. The item with z 2 wins until
    // the other is raised to 3.
    tap({110, 100});
    under->setLocalZ(3);
    tap({110, 100});
    EXPECT_EQ(lines, (Lines{"press:over", "press:under"}));
}

TEST_F(MenuTest, AHiddenOrDisabledMenuOrAMenuUnderAHiddenParentTakesNothing) {
    auto a = item("a", {100, 100});
    auto m = menuOf({a});
    auto hiddenItem = item("h", {300, 100});
    hiddenItem->setVisible(false);
    m->addItem(hiddenItem);
    tap({300, 100});
    m->setEnabled(false);
    tap({100, 100});
    m->setEnabled(true);
    // Hiding the layer stops the menu beneath it, but the layer's own listener still answers.
    // Visibility is thus a matter of the menu's hit test and not of the touch dispatch.
    layer->setVisible(false);
    tap({100, 100});
    EXPECT_EQ(lines, (Lines{"began:layer", "ended:layer", "began:layer", "ended:layer", "began:layer", "ended:layer"}));
}

TEST_F(MenuTest, ImagesReplacedAtRunTimeChangeTheLookAndTheHitBox) {
    auto a = item("a", {100, 100});
    menuOf({a});
    // The item replaces its own pictures while its callback is running, so the swap must not
    // disturb the release that is being handled.
    a->setCallback([&](MenuItem* s) {
        auto* self = static_cast<MenuImageItem*>(s);
        self->setNormalImage(picture("wide.png", 300, 50));
        self->setSelectedImage(picture("wide.png", 300, 50));
        lines.push_back("swap");
    });
    tap({100, 100});
    EXPECT_EQ(a->shownPicture(), "wide.png");
    EXPECT_EQ(a->contentSize(), (eng::Size{300, 50}));
    EXPECT_EQ(a->children().size(), 2u) << "the old pictures are gone";
    // The wide picture stretches the box from x -50 to 250, so 240 hits now, whereas the old box
    // ended at 150.
    tap({240, 100});
    EXPECT_EQ(lines, (Lines{"swap", "swap"}));
}

TEST_F(MenuTest, AnItemWithoutASelectedImageKeepsShowingItsNormalOne) {
    auto a = MenuImageItem::create(picture("n.png", 40, 40), nullptr);
    a->setPosition(50, 50);
    menuOf({a});
    input().touchDown(0, {50, 50});
    EXPECT_TRUE(a->selected());
    EXPECT_EQ(a->shownPicture(), "n.png");
    EXPECT_TRUE(a->normalImage()->visible());
    input().touchUp(0, {50, 50});
}

TEST_F(MenuTest, ItemsRunActionsLikeAnyNode) {
    auto a = item("a", {100, 100});
    menuOf({a});
    a->runAction(std::make_shared<eng::ScaleTo>(0.5, 2.0f));
    // 15 frames of 1/30 s are exactly the half second that the action takes.
    frames(15);
    EXPECT_FLOAT_EQ(a->scale(), 2.0f);
    tap({190, 100});  // only inside the grown box
    EXPECT_EQ(lines, (Lines{"press:a"}));
}

TEST_F(MenuTest, ACallbackThatRemovesTheMenuOrPurgesListenersIsSafe) {
    auto a = item("a", {100, 100});
    auto m = menuOf({a});
    a->setCallback([&](MenuItem*) {
        lines.push_back("press");
        input().removeAllListeners();
        m->removeFromParent();
        m.reset();  // the menu and its items are destroyed inside the callback
    });
    // Leaves the menu as the item's owner, so the item is destroyed while its own callback runs.
    a.reset();
    tap({100, 100});
    // The second tap meets no listener at all, as the purge removed the layer's one as well.
    tap({100, 100});
    EXPECT_EQ(lines, (Lines{"press"}));
}

TEST_F(MenuTest, AMenuListensAgainWhenItReentersAScene) {
    auto a = item("a", {100, 100});
    auto m = menuOf({a});
    input().removeAllListeners();  // also the layer's listener
    tap({100, 100});
    EXPECT_TRUE(lines.empty()) << "a purge silences the menu";
    m->removeFromParent(false);
    // Entering the scene registers the menu's listener again. The layer's listener is not
    // restored, so the press is the whole journal.
    layer->addChild(m, 4);
    tap({100, 100});
    EXPECT_EQ(lines, (Lines{"press:a"}));
}

}  // namespace
