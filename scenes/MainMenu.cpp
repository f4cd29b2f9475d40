#include "scenes/MainMenu.h"

#include <string>

#include "app/Placing.h"
#include "app/Root.h"
#include "app/SceneListeners.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Transform.h"
#include "engine/content/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"
#include "engine/ui/Menu.h"
#include "scenes/GamePlaySceneSelection.h"

namespace {
eng::Engine& engine() { return *eng::Engine::current(); }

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
    layer->world = physics;
    layer->boyPartPositions = {eng::Vec2{344, 696}, eng::Vec2{340, 694.5f}, eng::Vec2{342.5f, 701}, eng::Vec2{342.5f, 648.1f}};
    layer->horseEyePositions = {eng::Vec2{66, 416}, eng::Vec2{65.5f, 415}, eng::Vec2{71, 418}};
    if (!layer->init()) return nullptr;
    return layer;
}

bool MainMenu::init() {
    if (!eng::Layer::init()) return false;
    engine().textures.removeAll();

    sceneListeners::touches(this);
    // A static box around the screen, 200 units taller than it.
    const eng::Size visible = engine().scenes.visibleSize();
    edgeBox = sceneListeners::edgeBox(this, world, {visible.width, visible.height + 200});
    sceneListeners::acceleration(this);

    loadMenuItemImage();
    return true;
}

void MainMenu::loadMenuItemImage() {
    auto play = eng::MenuImageItem::create("mainMenu/play_btn.png", "mainMenu/play_btn.png",
                                           [this](eng::MenuItem* sender) { eventHandler(sender); });
    play->setName("playButton");
    play->setPosition(408, 211);
    playButton = play.get();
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

void MainMenu::onEnter() {
    Root::get()->showAds(1);
    if (music.soundOn) music.playbackGroundMusic("sounds/bg.mp3");

    background = placeSprite(this, "mainMenu/bg.png", {480, 320}, 0, "background");

    title = placeSprite(this, "mainMenu/Title.png", {225, 1140}, 1, "title");
    title->runAction(eng::Eased::bounceInOut(std::make_shared<eng::MoveTo>(1.0, eng::Vec2{225, 502})));
    title->setScale(0.75f);

    boy = placeSprite(this, "HorseRoomCleaup/boy.png", {754, 133}, 2, "boy");
    horse = placeSprite(this, "HorseRoomCleaup/Horse.png", {709.5f, 286}, 1, "horse");

    for (int i = 0; i < 4; ++i) {
        auto part = eng::Sprite::create("HorseRoomCleaup/boy/" + std::to_string(i + 1) + ".png");
        part->setPosition(boyPartPositions[static_cast<std::size_t>(i)]);
        boyParts[static_cast<std::size_t>(i)] = part.get();
        boy->addChild(part, 1, "boyParts" + std::to_string(i + 1));
    }
    boyParts[0]->setLocalZ(-2);
    boyParts[1]->setLocalZ(-1);
    music.eyeBlink(boyParts[2], 0.07f);

    runAction(std::make_shared<eng::RepeatForever>(sequence(
        {wait(2), call([this] { music.playAnimation(boyParts[3], 4, "mainMenu/lips/", 2.0f, 1, false); }), wait(12)})));

    for (int i = 0; i < 3; ++i) {
        auto eye = eng::Sprite::create("HorseRoomCleaup/Horseeye/" + std::to_string(i + 1) + ".png");
        eye->setPosition(horseEyePositions[static_cast<std::size_t>(i)]);
        horseEyes[static_cast<std::size_t>(i)] = eye.get();
        horse->addChild(eye, -1, "horseEyes" + std::to_string(i + 1));
    }
    music.eyeBlink(horseEyes[2], 0.07f);

    pupilHome = horseEyes[1]->position();
    boyPupilHome = boyParts[1]->position();

    auto starSystem = eng::ParticleSystem::create("particles/stars.plist");
    starSystem->setPosition(225, 502);
    starSystem->stop();
    stars = starSystem.get();
    addChild(starSystem, 2, "stars");

    runAction(std::make_shared<eng::RepeatForever>(sequence({wait(5), call([this] {
        const int n = engine().random.next() % 6;
        music.playEffect("sounds/expressionSound/" + std::to_string(n) + ".mp3", false);
    })})));

    eng::Layer::onEnter();
}

void MainMenu::onEnterTransitionFinished() {
    eng::Layer::onEnterTransitionFinished();
    if (stars) stars->restart();
}

void MainMenu::followFinger(const eng::Touch& touch) {
    const eng::Vec2 at = convertToNode(touch.location);
    music.iMover(2.0f, horseEyes[1], pupilHome, at);
    music.iMover(2.0f, boyParts[1], boyPupilHome, at);
}

bool MainMenu::onTouchBegan(const eng::Touch& touch) {
    followFinger(touch);
    return true;
}

void MainMenu::onTouchMoved(const eng::Touch& touch) { followFinger(touch); }

void MainMenu::onTouchEnded(const eng::Touch&) {
    horseEyes[1]->setPosition(pupilHome);
    boyParts[1]->setPosition(boyPupilHome);
}

void MainMenu::eventHandler(eng::MenuItem* sender) {
    stopAllActions();
    music.stopAllEffect();
    music.playEffect("sounds/selection.mp3", false);
    if (sender != playButton) return;
    playButton->stopAllActions();
    engine().input->removeAllListeners();
    playButton->runAction(sequence({std::make_shared<eng::RotateBy>(0.5, 90.0f), call([this] {
                                        stopAllActions();
                                        unscheduleAll();
                                        music.runScene(GamePlaySceneSelection::createScene());
                                    })}));
    playButton->setEnabled(false);
}
