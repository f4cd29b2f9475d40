#pragma once
#include <array>

#include "activities/ActivityLayer.h"

// Hut making: four tray buttons build the hut, the hammer knocks in two nails, the brush paints
// the two lower parts, and the star popup ends the activity.
class GamePlaySceneHurtMaking : public ActivityLayer {
public:
    GamePlaySceneHurtMaking();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneHurtMaking> create(eng::PhysicsWorld* world);
    bool init(eng::PhysicsWorld* world);

    void loadMenuItemImage() override;
    void eventHandler(eng::MenuItem* sender) override;

    eng::Sprite* background = nullptr;
    std::array<eng::Sprite*, 3> walkingHorses{};
    std::array<eng::Sprite*, 7> hutParts{};
    std::array<eng::Vec2, 7> hutPartPositions{};
    std::array<eng::MenuImageItem*, 7> toolButtons{};
    std::array<eng::Vec2, 7> toolButtonPositions{};
    eng::Sprite* hammerIcon = nullptr;
    eng::Sprite* brushIcon = nullptr;
    std::array<eng::Vec2, 2> toolIconPositions{};
    std::array<eng::Sprite*, 2> nails{};
    std::array<eng::Vec2, 2> nailPositions{};
    eng::Sprite* hammer = nullptr;
    eng::Sprite* paintBrush = nullptr;
    std::array<eng::Sprite*, 2> hintHands{};
    eng::ParticleSystem* paintSpray = nullptr;

    bool hammerIconLive1 = false, hammerIconLive2 = false;
    bool hammerShown1 = false, hammerShown2 = false;
    bool draggingHammer1 = false, draggingHammer2 = false;
    bool brushIconLive = false;
    bool brushShown = false;
    bool painting = false;
    bool rightPainted = false, leftPainted = false;
    bool sprayIdle = true;
    int paintMoveCount = 0;

protected:
    std::vector<eng::MenuItemPtr> extraButtons() override;
    bool sceneTouchBegan(eng::Vec2 at) override;
    void sceneTouchMoved(eng::Vec2 at) override;
    void sceneTouchEnded(eng::Vec2 at) override;

private:
    void walkHorses();
    void trayIntro();
    void makeLive(int button);
    void pressToolButton(int button);
    void traySwap();
    void hitNail(int nail);
    void returnHammer(int nail);
    void paintStep(eng::Sprite* bare, eng::Sprite* painted, eng::Sprite* hand, bool& done);
    void complete();
    void returnBrush();
    void burst();
};
