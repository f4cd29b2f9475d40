#include "activities/GamePlaySceneHorseTreatment.h"

#include "activities/GamePlaySceneSpa.h"
#include "activities/GamePlaySceneHorseDressUp.h"

namespace {
const ActivityFrameValues kFrame{"GamePlaySceneHorseTreatment", {670, 40}, {780, 40}, {880, 40}, 6, {594, 288}, 6, "sounds/treatmentstart.mp3", "sounds/treatmentat-last.mp3"};
}  // namespace

GamePlaySceneHorseTreatment::GamePlaySceneHorseTreatment() : ActivityScene(kFrame) {}

std::shared_ptr<eng::Scene> GamePlaySceneHorseTreatment::createScene() { return wrapInScene<GamePlaySceneHorseTreatment>(); }

std::shared_ptr<GamePlaySceneHorseTreatment> GamePlaySceneHorseTreatment::create(eng::PhysicsWorld* world) {
    auto layer = eng::Node::make<GamePlaySceneHorseTreatment>();
    if (!layer->init(world)) return nullptr;
    return layer;
}

SceneFactory GamePlaySceneHorseTreatment::previousScene() const { return &GamePlaySceneSpa::createScene; }
SceneFactory GamePlaySceneHorseTreatment::nextScene() const { return &GamePlaySceneHorseDressUp::createScene; }

bool GamePlaySceneHorseTreatment::init(eng::PhysicsWorld* world) {
    if (!openFrame(world)) return false;
    closeFrame();
    return true;
}
