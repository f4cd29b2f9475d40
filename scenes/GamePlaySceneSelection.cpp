/*
 * Builds the activity selection scene and leads from a touched board to its activity. Init loads
 * the landscape and schedules the rest as layer actions: the horses' walk, the intro and, at 4 s,
 * openBoards, which ties the board buttons it finds to chooseBoard. The activity table links it
 * all: one index names a board, decides its star and gives the factory of the scene to open.
 * boardsOpen lets a single choice through; the flare then marks that board until the scene is
 * left. The home button goes back to the main menu, and the touch handlers only drive a sparkle.
 */
#include "scenes/GamePlaySceneSelection.h"

#include <cstdio>
#include <string>

#include "activities/Activities.h"
#include "app/CurrentEngine.h"
#include "app/SceneFrame.h"
#include "app/SceneListeners.h"
#include "app/Stars.h"
#include "app/Steps.h"
#include "engine/content/Layout.h"
#include "engine/content/ParticleSystem.h"
#include "engine/content/Timeline.h"
#include "engine/core/Engine.h"
#include "engine/core/PhysicsWorld.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ScrollView.h"
#include "engine/ui/Menu.h"
#include "promotion/exitMenu.h"
#include "scenes/MainMenu.h"

using namespace steps;

std::shared_ptr<eng::Scene> GamePlaySceneSelection::createScene() {
    auto scene = eng::Scene::createWithPhysics();
    // A layer whose init fails comes back as null and is left out, so the caller then gets a scene
    // without this layer rather than a null scene.
    if (auto layer = create(scene->physicsWorld())) scene->addChild(layer);
    return scene;
}

std::shared_ptr<GamePlaySceneSelection> GamePlaySceneSelection::create(eng::PhysicsWorld* physics) {
    auto layer = eng::Node::make<GamePlaySceneSelection>();
    layer->setName("GamePlaySceneSelection");
    if (!layer->init(physics)) return nullptr;
    return layer;
}

void GamePlaySceneSelection::setPhyWorld(eng::PhysicsWorld* physics) {
    world = physics;
    sceneFrame::addEdgeBox(this, world);
}

bool GamePlaySceneSelection::init(eng::PhysicsWorld* physics) {
    // The layer, a fresh texture cache, the physics edge box.
    if (!eng::Layer::init()) return false;
    // The cache is emptied before anything below is loaded, so the pictures of this scene are not
    // among those dropped.
    engine().textures.removeAll();
    setPhyWorld(physics);

    // Contact, acceleration and touch listeners, and the exit prompt; the boards will take the
    // first choice.
    sceneListeners::listenersAndExitPrompt(this);
    boardsOpen = true;

    // The landscape, its two timelines and the walking horses.
    auto landscape = eng::layout::load("SelectionScence.csb");
    landscape->setPosition(0, 0);
    landscape->setAnchor({0, 0});
    layout = landscape.get();
    addChild(landscape, 1, "layout");
    auto intro = eng::layout::loadTimeline("SelectionScence.csb");
    // The same file gives two timelines so that two of its animations can run at once: from
    // openBoards on, one plays the clouds while the other plays the boards.
    auto boards = eng::layout::loadTimeline("SelectionScence.csb");
    introTimeline = intro.get();
    boardTimeline = boards.get();
    layout->runAction(intro);
    layout->runAction(boards);
    scrollView = dynamic_cast<eng::ScrollView*>(eng::layout::child(layout, "ScrollView"));
    // When the layout has no scroll view, the whole layout stands in for it, and the horses, stars
    // and boards are looked up there.
    eng::Node* scroll = scrollView ? static_cast<eng::Node*>(scrollView) : layout;
    walkingHorses = {eng::layout::child(scroll, "Horse1"), eng::layout::child(scroll, "Horse2")};
    showStars(scroll);

    // The horses walk right and left, forever.
    runAction(forever(seq({wait(1), call([this] { walk(40); }), wait(2.6), call([this] { walk(-40); })})));

    // The flare that marks the chosen board.
    auto flareSystem = eng::ParticleSystem::create("mainMenu/endFlare.plist");
    flareSystem->setPosition(480, 320);
    flareSystem->stop();
    flare = flareSystem.get();
    addChild(flareSystem, 5, "flare");

    // The intro, then the boards open at 4 s.
    runAction(seq({wait(1), call([this] { introTimeline->play("ScrollAnimation", false); }), wait(3),
                   call([this] { openBoards(); })}));

    // The sparkle under the finger, and the buttons.
    tinyExplosion = sceneFrame::addTouchSparkle(this);
    loadMenuItemImage();
    return true;
}

// Every finished activity's board carries its star, in the board's top-right corner.
void GamePlaySceneSelection::showStars(eng::Node* scroll) {
    const auto rows = activities();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string name = boardOf(i);
        eng::Node* board = scroll->findDescendant(name);
        if (!board) continue;
        auto star = eng::Sprite::create("selection/star.png");
        // The place is counted from the board's own origin: on a board 200 wide and 150 high the
        // star sits at (178, 124).
        star->setPosition(board->contentSize().width - 22, board->contentSize().height - 26);
        // The star is added to each board that is found, earned or not; only its visibility tells
        // the two cases apart.
        star->setVisible(stars::earned(rows[i].name));
        board->addChild(star, 2, name + "Star");
    }
}

void GamePlaySceneSelection::walk(float dx) {
    for (eng::Node* horse : walkingHorses) {
        // A horse that the layout lacks is a null entry in the array and is passed over.
        if (!horse) continue;
        music.playAnimation(horse, 13, "mainMenu/horse/", 0.2f, 1, false);
        horse->runAction(moveBy(2.6, {dx, 0}));
    }
}

void GamePlaySceneSelection::openBoards() {
    introTimeline->stop();
    introTimeline->play("NewCloudAnimation", true);
    boardTimeline->play("NewBoardAnimation", true);

    // The flare moves into the scroll view so that it scrolls with the boards.
    eng::Node* scroll = scrollView ? static_cast<eng::Node*>(scrollView) : layout;
    // This shared pointer keeps the flare alive while it has no parent; without it the removal
    // could destroy the node before it is added again.
    eng::NodePtr keep = flare->shared();
    flare->removeFromParent(false);
    flare->setPosition(-100, -100);
    if (scrollView) scrollView->addContent(keep, 1, "flare");
    else scroll->addChild(keep, 1, "flare");

    // The boards get their callbacks here and not in init, so a touch during the intro chooses
    // nothing although boardsOpen is already true.
    const auto all = activities();
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto* button = dynamic_cast<eng::Button*>(scroll->findDescendant(boardOf(i)));
        if (!button) continue;
        const int board = static_cast<int>(i);
        button->setTouchCallback([this, board](eng::Button* b, eng::TouchPhase) { chooseBoard(board, b); });
    }
}

void GamePlaySceneSelection::chooseBoard(int board, eng::Button* button) {
    selectedBoard = board;
    music.playEffect("sounds/selection.mp3", false);
    engine().log.debugf("position x = %f, y = %f", static_cast<double>(button->position().x),
                        static_cast<double>(button->position().y));
    // The sound, the log line and selectedBoard come before this check, so a later touch still
    // clicks and changes selectedBoard but starts no second departure.
    if (!boardsOpen) return;
    boardsOpen = false;
    flare->setPosition(button->position());
    flare->restart();
    // The factory is looked up now and copied into the delayed call, so a change of selectedBoard
    // during the 1.5 s wait does not change where the scene goes.
    const SceneFactory target = activities()[static_cast<std::size_t>(selectedBoard)].createScene;
    runAction(seq({wait(1.5), call([this, target] {
                       music.stopAllEffect();
                       sceneFrame::leaveFor(music, target);
                   })}));
}

void GamePlaySceneSelection::loadMenuItemImage() {
    auto home = eng::MenuImageItem::create("home.png", "home.png", [this](eng::MenuItem* sender) { eventHandler(sender); });
    home->setPosition(80, 90);
    home->setName("homeButton");
    // Kept so that eventHandler can tell this item from others by comparing pointers.
    homeButton = home.get();
    auto sound = music.getSoundButton({170, 90});
    sound->setName("soundItem");
    music.soundItem = sound.get();
    auto menu = eng::Menu::create({home, sound});
    menu->setPosition(0, 0);
    buttonMenu = menu.get();
    addChild(menu, 6, "buttonMenu");
}

void GamePlaySceneSelection::eventHandler(eng::MenuItem* sender) {
    sceneFrame::buttonPressed(this, music);
    if (sender != homeButton) return;
    // Disabled before leaving, so that a second press does not ask for the main menu again.
    homeButton->setEnabled(false);
    sceneFrame::leaveFor(music, &MainMenu::createScene);
}

bool GamePlaySceneSelection::onTouchBegan(const eng::Touch& touch) {
    sceneFrame::sparkleDown(tinyExplosion, convertToNode(touch.location));
    return true;
}

void GamePlaySceneSelection::onTouchMoved(const eng::Touch& touch) {
    sceneFrame::sparkleMove(tinyExplosion, convertToNode(touch.location));
}

void GamePlaySceneSelection::onTouchEnded(const eng::Touch&) { sceneFrame::sparkleUp(tinyExplosion); }
