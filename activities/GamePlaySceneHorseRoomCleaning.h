#pragma once
#include "activities/ActivityScene.h"

// Stable cleaning: sweeping, mopping and scrubbing the stable.
class GamePlaySceneHorseRoomCleaning : public ActivityScene {
public:
    GamePlaySceneHorseRoomCleaning();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneHorseRoomCleaning> create(eng::PhysicsWorld* world);
    bool init(eng::PhysicsWorld* world);
    void onEnterTransitionFinished() override;

protected:
    SceneFactory previousScene() const override;
    SceneFactory nextScene() const override;
};
