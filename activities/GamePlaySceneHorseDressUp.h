#pragma once
#include "activities/ActivityScene.h"

// Dress-up: the horse is dressed from four categories of twelve items; home leads to the main menu.
class GamePlaySceneHorseDressUp : public ActivityScene {
public:
    GamePlaySceneHorseDressUp();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneHorseDressUp> create(eng::PhysicsWorld* world = nullptr);
    bool init();

    eng::MenuImageItem* homeButton = nullptr;

protected:
    SceneFactory previousScene() const override;
    SceneFactory nextScene() const override;
    const char* forwardPicture() const override { return "home.png"; }
    const char* forwardName() const override { return "homeButton"; }
    eng::Menu* menuForAd() const override { return buttonMenu; }
    bool makesHintHand() const override { return false; }
    // The touch listener only watches; it never claims a touch.
    bool sceneTouchBegan(eng::Vec2) override { return false; }
};
