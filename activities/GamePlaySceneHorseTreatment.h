#pragma once
#include "activities/ActivityScene.h"

// The vet visit: x-ray, stethoscope, syringe and bandage.
class GamePlaySceneHorseTreatment : public ActivityScene {
public:
    GamePlaySceneHorseTreatment();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneHorseTreatment> create(eng::PhysicsWorld* world);
    bool init(eng::PhysicsWorld* world);

protected:
    SceneFactory previousScene() const override;
    SceneFactory nextScene() const override;
};
