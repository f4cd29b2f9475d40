/*
 * Runs the dress-up screen: a horse, a watching boy and four category buttons that open a paged
 * panel of thumbnails. init builds the nodes and menus once; after that the menu callbacks drive
 * everything. A category button sets currentCategory and fills thumbNames, the panel shows
 * pageSize names from firstThumb on, and a tapped thumbnail closes the panel and changes the
 * matching sprite in wornItems. The panel and the pointers into it are set together and cleared
 * together by closePanel. Categories count from 1 in tags and from 0 in the arrays.
 */
#include "activities/GamePlaySceneHorseDressUp.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "activities/ActivityTools.h"
#include "app/Placing.h"
#include "app/Steps.h"
#include "engine/content/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"
#include "engine/ui/Menu.h"
#include "promotion/exitMenu.h"

using namespace steps;

namespace {
// One category per button tag 1..4: its folder, whether its thumbnails carry a "t", its praise
// sound, and where its worn item sits.
struct Category {
    const char* folder;
    bool thumbPrefix;
    const char* sound;
    eng::Vec2 wornAt;
    // The dress uses 2 and the other three use 3, so the dress is drawn under them; all four lie
    // above the horse, which is at 1.
    int wornZ;
};
// The order has to match kCategoryPlaces, categoryStartPositions and the numbered button pictures,
// because tag n reads entry n - 1 here.
const Category kCategories[4] = {
    {"Dressup/dress/", true, "sounds/lovelydress.mp3", {496.5f, 280}, 2},
    {"Dressup/wings/", true, "sounds/wings.mp3", {676.5f, 403}, 3},
    // The crown's thumbnails are its full item pictures.
    {"Dressup/crown/", false, "sounds/nice.mp3", {354, 533.5f}, 3},
    {"Dressup/belt/", true, "sounds/great.mp3", {429, 337}, 3},
};
constexpr int kItemsPerCategory = 12;
// Every category starts with picture 5 on the horse. That does not count as a choice: categoryWorn
// stays false until a thumbnail is tapped.
constexpr int kWornAtStart = 5;

constexpr eng::Vec2 kCategoryPlaces[4] = {{78, 374.5f}, {78, 198}, {846, 374.5f}, {846, 198}};
// Seconds each button takes to slide in. All four slides start together, so the growing times make
// the buttons settle one after another.
constexpr double kCategorySlide[4] = {0.5, 1, 1.5, 2};

constexpr eng::Vec2 kPanelBelow{484.5f, -110};
constexpr eng::Vec2 kPanelOpen{484.5f, 58};

using activityTools::numbered;
using activityTools::ix;
}  // namespace

GamePlaySceneHorseDressUp::GamePlaySceneHorseDressUp() : ActivityLayer(activityNamed("GamePlaySceneHorseDressUp")) {}

std::shared_ptr<eng::Scene> GamePlaySceneHorseDressUp::createScene() {
    return wrapInScene<GamePlaySceneHorseDressUp>(false);
}

std::shared_ptr<GamePlaySceneHorseDressUp> GamePlaySceneHorseDressUp::create(eng::PhysicsWorld* world) {
    return makeLayer<GamePlaySceneHorseDressUp>(world, [](GamePlaySceneHorseDressUp& layer) {
        // Each start has the same height as its entry in kCategoryPlaces, so the buttons slide in
        // purely sideways. loadMenuItemImage reads these during init, so they have to be filled
        // before that.
        layer.categoryStartPositions = {eng::Vec2{-200, 374.5f}, {-200, 198}, {1200, 374.5f}, {1200, 198}};
    });
}

bool GamePlaySceneHorseDressUp::init() {
    // No physics world, no contact or acceleration listener: only the touch listener.
    if (!eng::Layer::init()) return false;
    eng::Engine::current()->textures.removeAll();
    registerTouchListener();

    auto garden = eng::Sprite::create("Dressup/bgback.png");
    garden->setAnchor({0, 0});
    garden->setPosition(0, 0);
    backBackground = garden.get();
    addChild(garden, -2, "backBackground");

    auto bg = eng::Sprite::create("Dressup/bg.png");
    bg->setAnchor({0, 0});
    bg->setPosition(0, 0);
    background = bg.get();
    addChild(bg, 0, "background");

    // Depth -1 puts him in front of the garden at -2 but behind the main background at 0.
    boy = placeSprite(this, "HorseRoomCleaup/boy.png", {100, 145}, -1, "boy");
    // Smaller, further off in the garden: his eyes and mouth then show between the two category
    // buttons of the left column instead of behind the upper one.
    boy->setScale(0.51f);
    boyFace.buildBoyFace(music, boy, "boyFaceParts");

    horse = placeSprite(this, "Dressup/Horse.png", {531, 290.5f}, 1, "horse");
    constexpr std::array<eng::Vec2, 3> eyeAt{eng::Vec2{73.5f, 449.1f}, {73.5f, 449.1f}, {76.5f, 450.5f}};
    horseEyes.buildHorseEyes(music, horse, "Dressup/Horseeye/", "horseEyeParts", eyeAt);

    for (int i = 0; i < 4; ++i) {
        const Category& c = kCategories[i];
        wornItems[ix(i)] =
            placeSprite(this, numbered(c.folder, kWornAtStart), c.wornAt, c.wornZ, "wornItems" + std::to_string(i + 1));
    }

    auto burst = eng::ParticleSystem::create("particles/explosion.plist");
    burst->setPosition(480, 320);
    // Kept stopped at first; choosing a thumbnail fires it through restart().
    burst->stop();
    explosion = burst.get();
    addChild(burst, 5, "explosion");

    backgroundLife();
    loadMenuItemImage();
    music.playEffect(activity.startSound, false);
    addChild(exitMenu::createExitMenu(nullptr, this), 10, "exitMenu");
    return true;
}

void GamePlaySceneHorseDressUp::backgroundLife() {
    // The boy talks now and then; an idle expression sounds every 5 s.
    runAction(forever(seq({wait(3), call([this] {
                               // One round lasts 3 + 14 = 17 s, so he speaks at about 3 s, 20 s,
                               // 37 s and so on.
                               music.playAnimation(boyFace.part(3), 4, "mainMenu/lips/", 2.0f, 1, false);
                           }),
                           wait(14)})));
    runAction(forever(seq({wait(5), call([this] {
                               const int n = eng::Engine::current()->random.next() % 6;
                               music.playEffect("sounds/expressionSound/" + std::to_string(n) + ".mp3", false);
                           })})));
}

void GamePlaySceneHorseDressUp::loadMenuItemImage() {
    // Back, home and sound (the frame's menu, z 3), then the category menu beside it.
    buildButtonMenu();
    // The frame's next button serves as home here, so this has to come after buildButtonMenu.
    homeButton = nextButton;

    std::vector<eng::MenuItemPtr> items;
    for (int i = 0; i < 4; ++i) {
        auto item = eng::MenuImageItem::create(numbered("Dressup/Button/", i + 1), numbered("Dressup/Button/", i + 1),
                                               [this](eng::MenuItem* sender) { loadLeftScrollView(sender); });
        // loadLeftScrollView tells the categories apart by this tag alone, counted from 1 so that
        // 0 can mean no category.
        item->setTag(i + 1);
        item->setName("categoryButtons" + std::to_string(i + 1));
        item->setPosition(categoryStartPositions[ix(i)]);
        categoryButtons[ix(i)] = item.get();
        items.push_back(item);
    }
    auto menu = eng::Menu::create(items);
    menu->setPosition(0, 0);
    categoryMenu = menu.get();
    addChild(menu, 3, "categoryMenu");
    slideInCategories();

    music.loadInterAd(this, buttonMenu);
}

void GamePlaySceneHorseDressUp::slideInCategories() {
    for (int i = 0; i < 4; ++i) {
        eng::MenuImageItem* item = categoryButtons[ix(i)];
        item->runAction(eng::Eased::elasticInOut(moveTo(kCategorySlide[i], kCategoryPlaces[i]), 0.3));
        activityTools::offer(music, item);
    }
}

bool GamePlaySceneHorseDressUp::onTouchBegan(const eng::Touch& touch) {
    const eng::Vec2 to = convertToNode(touch.location);
    horseEyes.follow(music, to);
    boyFace.follow(music, to);
    return false;
}

// Removes the panel with everything on it. The thumbnail layer, arrows and their menus are its
// descendants, so their raw pointers have to be cleared along with it; the other handlers test
// thumbPanel to see whether a panel is open. currentCategory, firstThumb and thumbNames are left
// alone. With no panel open it changes nothing.
void GamePlaySceneHorseDressUp::closePanel() {
    if (thumbPanel) thumbPanel->removeFromParent(true);
    thumbPanel = nullptr;
    thumbLayer = nullptr;
    nextPageItem = prevPageItem = nullptr;
    nextPageMenu = prevPageMenu = nullptr;
}

void GamePlaySceneHorseDressUp::loadLeftScrollView(eng::MenuItem* sender) {
    const int category = sender ? sender->tag() : 0;
    if (category < 1 || category > 4) return;
    music.playEffect("sounds/selection.mp3", false);
    pageSize = 3;
    firstThumb = 0;
    // A panel may still be open from another category; without this a second one would be stacked
    // over it and the pointer to the first lost.
    closePanel();

    const Category& c = kCategories[category - 1];
    thumbNames.clear();
    for (int i = 1; i <= kItemsPerCategory; ++i) {
        // For the dress this numbers names that start with "Dressup/dress/t", from 1 to 12; for
        // the crown there is no "t".
        thumbNames.push_back(numbered(std::string(c.folder) + (c.thumbPrefix ? "t" : ""), i));
    }
    currentCategory = category;
    // Has to come last, since it draws the first page from thumbNames and firstThumb.
    loadLeftMenusList();
}

// Builds the panel below the screen, puts an arrow at each edge, starts the slide up and lets
// updateLeftMenusList fill in the thumbnails. Expects closePanel to have run first.
void GamePlaySceneHorseDressUp::loadLeftMenusList() {
    thumbPanel = placeSprite(this, "Dressup/grid.png", kPanelBelow, 10, "thumbPanel");
    const eng::Size size = thumbPanel->contentSize();

    auto layer = eng::Node::make<eng::Layer>();
    thumbLayer = layer.get();
    thumbPanel->addChild(layer, 0, "thumbLayer");

    // This arrow sits at the right edge and goes back a page, although its picture is named
    // next.png; the left one goes forward with back.png.
    auto prev = eng::MenuImageItem::create("Dressup/next.png", "Dressup/next.png",
                                           [this](eng::MenuItem* sender) { upperArrowButtonTapped(sender); });
    prev->setName("prevPageItem");
    prevPageItem = prev.get();
    auto prevMenu = eng::Menu::create({prev});
    prevMenu->setPosition(0.95f * size.width, 0.5f * size.height);
    prevPageMenu = prevMenu.get();
    thumbPanel->addChild(prevMenu, 0, "prevPageMenu");

    auto next = eng::MenuImageItem::create("Dressup/back.png", "Dressup/back.png",
                                           [this](eng::MenuItem* sender) { lowerArrowButtonTapped(sender); });
    next->setName("nextPageItem");
    nextPageItem = next.get();
    auto nextMenu = eng::Menu::create({next});
    nextMenu->setPosition(0, 0.5f * size.height);
    nextPageMenu = nextMenu.get();
    thumbPanel->addChild(nextMenu, 0, "nextPageMenu");

    thumbPanel->runAction(eng::Eased::elasticInOut(moveTo(0.5, kPanelOpen), 0.3));
    // A fresh panel opens on the first page, so there is nothing to go back to.
    prevPageMenu->setVisible(false);
    updateLeftMenusList();
}

// Redraws the current page by throwing away the old thumbnail layer and building a new one. The
// arrows hang on the panel itself, so they survive a page turn.
void GamePlaySceneHorseDressUp::updateLeftMenusList() {
    if (!thumbPanel) return;
    if (thumbLayer) thumbLayer->removeFromParent(true);
    auto layer = eng::Node::make<eng::Layer>();
    thumbLayer = layer.get();
    thumbPanel->addChild(layer, 0, "thumbLayer");

    const int count = static_cast<int>(thumbNames.size());
    if (firstThumb < 0 || count <= firstThumb) return;
    // Thumbnails are laid out from the left arrow's menu, which has to exist by now. It stands at
    // x 0, so the row starts at 93 and, with thumbWidth 150, steps by 75 + 78 - 55 = 98: 93, 191,
    // 289.
    float x = nextPageMenu->position().x + 15 + 78;
    const float y = nextPageMenu->position().y + 2;
    for (int i = 0; i < pageSize && firstThumb + i < count; ++i) {
        const int index = firstThumb + i;
        const std::string& name = thumbNames[ix(index)];
        auto item = eng::MenuImageItem::create(name, name,
                                               [this](eng::MenuItem* sender) { leftMenuListButtonTapped(sender); });
        // The tag is the position in the whole list, not on the page: the first thumbnail of the
        // second page has tag 3.
        item->setTag(index);
        item->setName("thumb" + std::to_string(index + 1));
        // Each thumbnail gets a menu of its own, so placing the menu places the thumbnail.
        auto menu = eng::Menu::create({item});
        menu->setPosition(x, y);
        thumbLayer->addChild(menu, 0, "thumbMenu" + std::to_string(index + 1));
        x += thumbWidth / 2 + 78 - 55;
    }
}

void GamePlaySceneHorseDressUp::lowerArrowButtonTapped(eng::MenuItem*) {
    // The left-edge arrow: the next page. There is none beyond the last.
    const int count = static_cast<int>(thumbNames.size());
    if (!thumbPanel || firstThumb + pageSize >= count) return;
    firstThumb += pageSize;
    prevPageMenu->setVisible(true);
    updateLeftMenusList();
    // With twelve names firstThumb goes 0, 3, 6, 9; at 9 the page ends exactly at 12 and the arrow
    // disappears.
    if (count <= firstThumb + pageSize) nextPageMenu->setVisible(false);
}

void GamePlaySceneHorseDressUp::upperArrowButtonTapped(eng::MenuItem*) {
    // The right-edge arrow: the previous page. There is none before the first.
    if (!thumbPanel || firstThumb <= 0) return;
    firstThumb -= pageSize;
    if (firstThumb < 0) firstThumb = 0;
    nextPageMenu->setVisible(true);
    updateLeftMenusList();
    if (firstThumb == 0) prevPageMenu->setVisible(false);
}

void GamePlaySceneHorseDressUp::leftMenuListButtonTapped(eng::MenuItem* sender) {
    // Thumbnails live only on an open panel. The sender goes with the panel: read its tag first.
    if (!thumbPanel) return;
    const int index = sender ? sender->tag() : -1;
    closePanel();
    if (currentCategory < 1 || currentCategory > 4 || index < 0 || index >= kItemsPerCategory) return;
    const Category& c = kCategories[currentCategory - 1];
    music.playEffect(c.sound, false);
    // The index counts from 0 and the pictures from 1, so tag 4 puts on picture 5.
    wornItems[ix(currentCategory - 1)]->setPicture(numbered(c.folder, index + 1));
    explosion->restart();
    categoryWorn[ix(currentCategory - 1)] = true;
    // The flags are not cleared again in this class, so once all four are set each later choice
    // reaches earnStar too.
    if (std::all_of(categoryWorn.begin(), categoryWorn.end(), [](bool worn) { return worn; })) earnStar();
}
