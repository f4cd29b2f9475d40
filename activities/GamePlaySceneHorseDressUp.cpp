#include "activities/GamePlaySceneHorseDressUp.h"

#include "activities/GamePlaySceneHorseTreatment.h"
#include "engine/core/Engine.h"
#include "promotion/exitMenu.h"
#include "scenes/MainMenu.h"

namespace {
const ActivityFrameValues kFrame{"GamePlaySceneHorseDressUp", {60, 525}, {170, 525}, {750, 525}, 3, {350, 82}, 3,
                                 "sounds/dressupstart.mp3", ""};
}  // namespace

GamePlaySceneHorseDressUp::GamePlaySceneHorseDressUp() : ActivityScene(kFrame) {}

std::shared_ptr<eng::Scene> GamePlaySceneHorseDressUp::createScene() {
    // A plain scene: dress-up has no physics world.
    auto scene = eng::Scene::create();
    if (auto layer = create()) scene->addChild(layer);
    return scene;
}

std::shared_ptr<GamePlaySceneHorseDressUp> GamePlaySceneHorseDressUp::create(eng::PhysicsWorld*) {
    auto layer = eng::Node::make<GamePlaySceneHorseDressUp>();
    if (!layer->init()) return nullptr;
    return layer;
}

SceneFactory GamePlaySceneHorseDressUp::previousScene() const { return &GamePlaySceneHorseTreatment::createScene; }
SceneFactory GamePlaySceneHorseDressUp::nextScene() const { return &MainMenu::createScene; }

bool GamePlaySceneHorseDressUp::init() {
    if (!eng::Layer::init()) return false;
    eng::Engine::current()->textures.removeAll();
    registerTouchListener();
    // The frame's popup and particles: the sparkle follows the finger here too.
    closeFrame();
    homeButton = nextButton;
    addChild(exitMenu::createExitMenu(nullptr, this), 10, "exitMenu");
    return true;
}
