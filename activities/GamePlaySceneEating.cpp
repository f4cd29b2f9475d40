#include "activities/GamePlaySceneEating.h"

#include "activities/GamePlaySceneHorseRiding.h"
#include "activities/GamePlaySceneSpa.h"

namespace {
const ActivityFrameValues kFrame{"GamePlaySceneEating", {49.5f, 507}, {130, 507}, {220, 507}, 6, {660, 440}, 8, "sounds/eatingstart.mp3", ""};
}  // namespace

GamePlaySceneEating::GamePlaySceneEating() : ActivityScene(kFrame) {}

std::shared_ptr<eng::Scene> GamePlaySceneEating::createScene() { return wrapInScene<GamePlaySceneEating>(); }

std::shared_ptr<GamePlaySceneEating> GamePlaySceneEating::create(eng::PhysicsWorld* world) {
    auto layer = eng::Node::make<GamePlaySceneEating>();
    if (!layer->init(world)) return nullptr;
    return layer;
}

SceneFactory GamePlaySceneEating::previousScene() const { return &GamePlaySceneHorseRiding::createScene; }
SceneFactory GamePlaySceneEating::nextScene() const { return &GamePlaySceneSpa::createScene; }

bool GamePlaySceneEating::init(eng::PhysicsWorld* world) {
    if (!openFrame(world)) return false;
    closeFrame();
    return true;
}
