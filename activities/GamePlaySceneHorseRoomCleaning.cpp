#include "activities/GamePlaySceneHorseRoomCleaning.h"

#include "activities/GamePlaySceneHurtMaking.h"
#include "activities/GamePlaySceneHorseRiding.h"

namespace {
const ActivityFrameValues kFrame{"GamePlaySceneHorseRoomCleaning", {80, 505}, {150, 505}, {850, 505}, 6, {0, 0}, 3, "sounds/roomcleaningstart.mp3", "sounds/roomexpressions.mp3"};
}  // namespace

GamePlaySceneHorseRoomCleaning::GamePlaySceneHorseRoomCleaning() : ActivityScene(kFrame) {}

std::shared_ptr<eng::Scene> GamePlaySceneHorseRoomCleaning::createScene() { return wrapInScene<GamePlaySceneHorseRoomCleaning>(); }

std::shared_ptr<GamePlaySceneHorseRoomCleaning> GamePlaySceneHorseRoomCleaning::create(eng::PhysicsWorld* world) {
    auto layer = eng::Node::make<GamePlaySceneHorseRoomCleaning>();
    if (!layer->init(world)) return nullptr;
    return layer;
}

SceneFactory GamePlaySceneHorseRoomCleaning::previousScene() const { return &GamePlaySceneHurtMaking::createScene; }
SceneFactory GamePlaySceneHorseRoomCleaning::nextScene() const { return &GamePlaySceneHorseRiding::createScene; }

bool GamePlaySceneHorseRoomCleaning::init(eng::PhysicsWorld* world) {
    if (!openFrame(world)) return false;
    closeFrame();
    return true;
}

void GamePlaySceneHorseRoomCleaning::onEnterTransitionFinished() {
    ActivityScene::onEnterTransitionFinished();
    music.playEffect("sounds/tab-on.mp3", false);
}
