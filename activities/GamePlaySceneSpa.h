#pragma once
#include "activities/ActivityScene.h"

// Spa grooming with seven tools.
class GamePlaySceneSpa : public ActivityScene {
public:
    GamePlaySceneSpa();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneSpa> create(eng::PhysicsWorld* world);
    bool init(eng::PhysicsWorld* world);

protected:
    SceneFactory previousScene() const override;
    SceneFactory nextScene() const override;
};
