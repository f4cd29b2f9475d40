#include "activities/GamePlaySceneHorseRiding.h"

#include "activities/GamePlaySceneHorseRoomCleaning.h"
#include "activities/GamePlaySceneEating.h"

namespace {
const ActivityFrameValues kFrame{"GamePlaySceneHorseRiding", {700, 40}, {780, 40}, {880, 40}, 1, {268, 529}, 3, "sounds/ridingstr.mp3", "sounds/ridingat-last.mp3"};
}  // namespace

GamePlaySceneHorseRiding::GamePlaySceneHorseRiding() : ActivityScene(kFrame) {}

std::shared_ptr<eng::Scene> GamePlaySceneHorseRiding::createScene() { return wrapInScene<GamePlaySceneHorseRiding>(); }

std::shared_ptr<GamePlaySceneHorseRiding> GamePlaySceneHorseRiding::create(eng::PhysicsWorld* world) {
    auto layer = eng::Node::make<GamePlaySceneHorseRiding>();
    if (!layer->init(world)) return nullptr;
    return layer;
}

SceneFactory GamePlaySceneHorseRiding::previousScene() const { return &GamePlaySceneHorseRoomCleaning::createScene; }
SceneFactory GamePlaySceneHorseRiding::nextScene() const { return &GamePlaySceneEating::createScene; }

bool GamePlaySceneHorseRiding::init(eng::PhysicsWorld* world) {
    if (!openFrame(world)) return false;
    closeFrame();
    return true;
}
