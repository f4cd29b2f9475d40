/*
 * Runs the main menu, from which the player goes on to the activity selection or, through a held
 * gate, to the parents' corner. Creation and init set up the listeners, the buttons and the gate;
 * onEnter adds the pictures, faces and repeating actions, and the stars start once the transition
 * is over. Touches go to both faces, which follow the finger and rest when it lifts. The gate's
 * button and the Back key share one start and stop pair, with the visible bar as the sign that a
 * hold is under way. Both ways out clear scheduled work before handing over to
 * sceneFrame::leaveFor.
 */
#include "scenes/MainMenu.h"

#include <string>

#include "app/CurrentEngine.h"
#include "app/Placing.h"
#include "app/Root.h"
#include "app/SceneFrame.h"
#include "app/SceneListeners.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Transform.h"
#include "engine/content/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/ui/Menu.h"
#include "scenes/GamePlaySceneSelection.h"
#include "scenes/ParentsCorner.h"

namespace {
eng::TimedActionPtr sequence(std::vector<eng::TimedActionPtr> steps) {
    return std::make_shared<eng::Sequence>(std::move(steps));
}
std::shared_ptr<eng::Wait> wait(double s) { return std::make_shared<eng::Wait>(s); }
std::shared_ptr<eng::CallFunction> call(std::function<void()> fn) { return std::make_shared<eng::CallFunction>(std::move(fn)); }
}  // namespace

std::shared_ptr<eng::Scene> MainMenu::createScene() {
    auto scene = eng::Scene::createWithPhysics();
    if (auto layer = create(scene->physicsWorld())) scene->addChild(layer);
    return scene;
}

std::shared_ptr<MainMenu> MainMenu::create(eng::PhysicsWorld* physics) {
    auto layer = eng::Node::make<MainMenu>();
    layer->setName("MainMenu");
    // The world and the eye positions are set before init, which takes no arguments: init reads
    // the world for the edge box, and onEnter later reads the positions.
    layer->world = physics;
    layer->horseEyePositions = {eng::Vec2{66, 416}, eng::Vec2{65.5f, 415}, eng::Vec2{71, 418}};
    if (!layer->init()) return nullptr;
    return layer;
}

bool MainMenu::init() {
    if (!eng::Layer::init()) return false;
    engine().textures.removeAll();

    sceneListeners::touchListener(this);
    // A static box around the screen, 200 units taller than it.
    const eng::Size visible = engine().scenes.visibleSize();
    edgeBox = sceneFrame::addEdgeBox(this, world, {visible.width, visible.height + 200});
    sceneListeners::accelerationListener(this);

    loadMenuItemImage();
    addParentsGate();
    return true;
}

void MainMenu::addParentsGate() {
    auto button = eng::Button::create("parents/gate.png");
    button->setPosition(914, 594);
    button->setTouchCallback([this](eng::Button* b, eng::TouchPhase phase) {
        // Only Began starts a hold. A move keeps it going while the finger is still on the button,
        // and any other phase ends it. A finger that slides off and back on must be lifted and
        // pressed again.
        if (phase == eng::TouchPhase::Began) startGrownUpHold();
        else if (phase != eng::TouchPhase::Moved || !b->hitTest(b->currentTouch().location)) stopGrownUpHold();
    });
    parentsButton = button.get();
    addChild(button, 5, "parentsButton");

    // The bar fills over its track, both shown only while the gate is held.
    auto bar = eng::ProgressBar::create("parents/gate-bar.png");
    bar->setPosition(914, 552);
    // The bar grows along x only, from its left edge.
    bar->setBarChangeRate({1, 0});
    bar->setMidpoint({0, 0.5f});
    bar->setPercentage(0);
    bar->setVisible(false);
    parentsHold = bar.get();
    auto track = eng::Sprite::create("parents/gate-track.png");
    // The track is a child of the bar, centred on it and drawn behind it by the negative order, so
    // showing or hiding the bar does the same to the track.
    track->setPosition(bar->contentSize().width / 2, bar->contentSize().height / 2);
    bar->addChild(track, -1, "parentsHoldTrack");
    addChild(bar, 5, "parentsHold");

    parentsKey = std::make_shared<eng::KeyListener>();
    parentsKey->onPressed = [this](int code) { if (code == eng::keys::Back) startGrownUpHold(); };
    parentsKey->onReleased = [this](int code) { if (code == eng::keys::Back) stopGrownUpHold(); };
    engine().input->addKeyListener(parentsKey, this);
}

void MainMenu::startGrownUpHold() {
    // A visible bar means a hold is already running. A repeated press, or the key pressed while
    // the button is held, therefore does not set the bar back to zero.
    if (parentsHold->visible()) return;
    parentsHold->setPercentage(0);
    parentsHold->setVisible(true);
    // The corner opens as the last step of the bar's own sequence, so it depends on the fill
    // running to its end: after 1.5 s the bar stands at 50, and letting go then opens nothing.
    parentsHold->runAction(sequence({std::make_shared<eng::ProgressFromTo>(3.0, 0.0f, 100.0f), call([this] { openParentsCorner(); })}));
}

void MainMenu::stopGrownUpHold() {
    // This drops the fill together with the call that waits behind it; hiding the bar alone would
    // still open the corner. With no hold running it changes nothing visible.
    parentsHold->stopAllActions();
    parentsHold->setVisible(false);
    parentsHold->setPercentage(0);
}

void MainMenu::openParentsCorner() {
    sceneFrame::buttonPressed(this, music);
    unscheduleAll();
    sceneFrame::leaveFor(music, &ParentsCorner::createScene);
}

void MainMenu::loadMenuItemImage() {
    auto play = eng::MenuImageItem::create("mainMenu/play_btn.png", "mainMenu/play_btn.png",
                                           [this](eng::MenuItem* sender) { eventHandler(sender); });
    play->setName("playButton");
    play->setPosition(408, 211);
    playButton = play.get();
    // The two moves cancel out, so the button swings 20 units right and back in 2 s and does not
    // drift from its place.
    playButton->runAction(std::make_shared<eng::RepeatForever>(
        sequence({eng::Eased::cubicInOut(std::make_shared<eng::MoveBy>(1.0, eng::Vec2{20, 0})),
                  eng::Eased::cubicInOut(std::make_shared<eng::MoveBy>(1.0, eng::Vec2{-20, 0}))})));
    music.scaleUpDown(playButton, 0.3f, 1.1f, 1.0f);

    auto sound = music.getSoundButton({370, 78});
    sound->setName("soundItem");
    music.soundItem = sound.get();

    auto menu = eng::Menu::create({play, sound});
    menu->setName("menu");
    menu->setPosition(0, 0);
    addChild(menu, 4);
}

// The pictures, faces and stars are made here and not in init, so a layer that has only been
// created has its buttons, gate and edge box but null picture pointers.
void MainMenu::onEnter() {
    Root::get()->showAds(1);
    if (music.soundOn) music.playbackGroundMusic("sounds/bg.mp3");

    background = placeSprite(this, "mainMenu/bg.png", {480, 320}, 0, "background");

    title = placeSprite(this, "mainMenu/Title.png", {225, 1140}, 1, "title");
    // The title starts at y 1140, above the screen, and falls 638 units in one second to y 502.
    title->runAction(eng::Eased::bounceInOut(std::make_shared<eng::MoveTo>(1.0, eng::Vec2{225, 502})));
    title->setScale(0.75f);

    boy = placeSprite(this, "HorseRoomCleaup/boy.png", {754, 133}, 2, "boy");
    horse = placeSprite(this, "HorseRoomCleaup/Horse.png", {709.5f, 286}, 1, "horse");

    boyFace.buildBoyFace(music, boy, "boyParts");

    // The call takes no time of its own, so a round lasts 14 s and the lips move at about 2 s, 16
    // s and 30 s. The face must be built first, since the call asks it for a part.
    runAction(std::make_shared<eng::RepeatForever>(sequence(
        {wait(2), call([this] { music.playAnimation(boyFace.part(3), 4, "mainMenu/lips/", 2.0f, 1, false); }), wait(12)})));

    horseEyes.buildHorseEyes(music, horse, "HorseRoomCleaup/Horseeye/", "horseEyes", horseEyePositions);

    auto starSystem = eng::ParticleSystem::create("particles/stars.plist");
    starSystem->setPosition(225, 502);
    // Held back until onEnterTransitionFinished restarts it, so the stars do not play during the
    // transition.
    starSystem->stop();
    stars = starSystem.get();
    addChild(starSystem, 2, "stars");

    runAction(std::make_shared<eng::RepeatForever>(sequence({wait(5), call([this] {
        // The remainder picks one of the six clips numbered 0 to 5: a draw of 20 gives 2 and plays
        // "2.mp3".
        const int n = engine().random.next() % 6;
        music.playEffect("sounds/expressionSound/" + std::to_string(n) + ".mp3", false);
    })})));

    eng::Layer::onEnter();
}

void MainMenu::onEnterTransitionFinished() {
    eng::Layer::onEnterTransitionFinished();
    // The emitter exists only once onEnter has run, hence the check.
    if (stars) stars->restart();
}

void MainMenu::followFinger(const eng::Touch& touch) {
    // Both faces are given the point in this layer's coordinates, not as the raw touch location.
    const eng::Vec2 at = convertToNode(touch.location);
    horseEyes.follow(music, at);
    boyFace.follow(music, at);
}

bool MainMenu::onTouchBegan(const eng::Touch& touch) {
    followFinger(touch);
    return true;
}

void MainMenu::onTouchMoved(const eng::Touch& touch) { followFinger(touch); }

void MainMenu::onTouchEnded(const eng::Touch&) {
    horseEyes.rest();
    boyFace.rest();
}

void MainMenu::eventHandler(eng::MenuItem* sender) {
    sceneFrame::buttonPressed(this, music);
    if (sender != playButton) return;
    playButton->stopAllActions();
    // The listeners go at once, so that touches and keys do not reach this scene during the half
    // second of the turn.
    engine().input->removeAllListeners();
    // The turn runs on the button and not on the layer, so the layer's stopAllActions inside the
    // call ends the lip and sound loops without being aimed at this sequence.
    playButton->runAction(sequence({std::make_shared<eng::RotateBy>(0.5, 90.0f), call([this] {
                                        stopAllActions();
                                        unscheduleAll();
                                        sceneFrame::leaveFor(music, &GamePlaySceneSelection::createScene);
                                    })}));
    playButton->setEnabled(false);
}
