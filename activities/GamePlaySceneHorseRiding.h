#pragma once
#include "activities/ActivityScene.h"

// The riding scene: zoom buttons, dressing the horse and fitting its shoes.
class GamePlaySceneHorseRiding : public ActivityScene {
public:
    GamePlaySceneHorseRiding();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneHorseRiding> create(eng::PhysicsWorld* world);
    bool init(eng::PhysicsWorld* world);

protected:
    SceneFactory previousScene() const override;
    SceneFactory nextScene() const override;
};
