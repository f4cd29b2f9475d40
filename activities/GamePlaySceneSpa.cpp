#include "activities/GamePlaySceneSpa.h"

#include "activities/GamePlaySceneEating.h"
#include "activities/GamePlaySceneHorseTreatment.h"

namespace {
const ActivityFrameValues kFrame{"GamePlaySceneSpa", {700, 525}, {770, 525}, {850, 525}, 6, {520, 320}, 7, "sounds/spastart.mp3", "sounds/spaat-last.mp3"};
}  // namespace

GamePlaySceneSpa::GamePlaySceneSpa() : ActivityScene(kFrame) {}

std::shared_ptr<eng::Scene> GamePlaySceneSpa::createScene() { return wrapInScene<GamePlaySceneSpa>(); }

std::shared_ptr<GamePlaySceneSpa> GamePlaySceneSpa::create(eng::PhysicsWorld* world) {
    auto layer = eng::Node::make<GamePlaySceneSpa>();
    if (!layer->init(world)) return nullptr;
    return layer;
}

SceneFactory GamePlaySceneSpa::previousScene() const { return &GamePlaySceneEating::createScene; }
SceneFactory GamePlaySceneSpa::nextScene() const { return &GamePlaySceneHorseTreatment::createScene; }

bool GamePlaySceneSpa::init(eng::PhysicsWorld* world) {
    if (!openFrame(world)) return false;
    closeFrame();
    return true;
}
