#pragma once
#include "activities/ActivityScene.h"

// Feeding and watering: hay, grass and water, then the rain.
class GamePlaySceneEating : public ActivityScene {
public:
    GamePlaySceneEating();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneEating> create(eng::PhysicsWorld* world);
    bool init(eng::PhysicsWorld* world);

protected:
    SceneFactory previousScene() const override;
    SceneFactory nextScene() const override;
};
