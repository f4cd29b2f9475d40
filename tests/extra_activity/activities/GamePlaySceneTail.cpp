/*
 * Builds an activity layer that shows one background picture, placed between the opening and the
 * closing of the shared frame.
 */
#include "activities/GamePlaySceneTail.h"

#include "app/Placing.h"

GamePlaySceneTail::GamePlaySceneTail() : ActivityLayer(activityNamed("GamePlaySceneTail")) {}

std::shared_ptr<eng::Scene> GamePlaySceneTail::createScene() { return wrapInScene<GamePlaySceneTail>(); }

std::shared_ptr<GamePlaySceneTail> GamePlaySceneTail::create(eng::PhysicsWorld* world) {
    return makeLayer<GamePlaySceneTail>(world);
}

bool GamePlaySceneTail::init(eng::PhysicsWorld* physics) {
    // A frame that does not open fails init before a picture is placed.
    if (!openFrame(physics)) return false;
    background = placeSprite(this, "Spa/bg.png", {480, 320}, -3, "background");
    closeFrame();
    return true;
}
