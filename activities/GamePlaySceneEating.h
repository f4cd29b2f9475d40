#pragma once
#include <array>

#include "activities/ActivityLayer.h"

// Feeding and watering: every step is a tap on one node. The hay basket pours hay onto the feed
// tray, the horse eats; the basket pours green grass, the horse eats again; the water trough
// slides to the horse, the horse drinks; then the rain comes and the star popup ends it.
// One step flag is live at a time: the timed sequence of a step raises the next flag.
class GamePlaySceneEating : public ActivityLayer {
public:
    GamePlaySceneEating();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneEating> create(eng::PhysicsWorld* world);
    bool init(eng::PhysicsWorld* world);

    eng::Sprite* background = nullptr;
    std::array<eng::Sprite*, 4> clouds{};
    std::array<eng::Vec2, 4> cloudPositions{eng::Vec2{474, 533.5f}, {1096, 492}, {1441, 436}, {747, 398.5f}};
    eng::Sprite* horse = nullptr;
    eng::Sprite* horseEyeClosed = nullptr;
    eng::Sprite* feedTray = nullptr;
    eng::Sprite* waterTrough = nullptr;
    std::array<eng::Vec2, 2> thingPositions{eng::Vec2{477, 52}, {-200, 58}};
    eng::Sprite* troughWater = nullptr;
    std::array<eng::Sprite*, 2> grassHeaps{};
    std::array<eng::Vec2, 2> heapPositions{eng::Vec2{487.5f, 59.5f}, {487.5f, 59.5f}};
    std::array<eng::Sprite*, 3> dustSprites{};
    std::array<eng::Vec2, 3> dustPositions{eng::Vec2{840, 339}, {745, 307}, {810, 740}};
    eng::Sprite* grassBasket = nullptr;
    eng::ParticleSystem* rain = nullptr;
    eng::ParticleSystem* grassFall = nullptr;

    bool canTapBasket1 = false;
    bool canTapHorse1 = false;
    bool canTapBasket2 = false;
    bool canTapHorse2 = false;
    bool canTapTrough = false;
    bool canDrink = false;

protected:
    bool sceneTouchBegan(eng::Vec2 at) override;

private:
    void buildContent();
    void driftCloud();
    void arrive();
    void idleSounds();
    // Steps 1 and 3: the basket tilts over the tray and pours; `heap` grows; `opens` goes live.
    void pour(int heap, bool greenGrass, bool& opens);
    // Steps 2 and 4: the horse eats from the tray; after the first meal the basket comes back,
    // after the second the tray leaves and the trough comes.
    void eat(bool firstMeal);
    void bringWater();
    void drinkAndRain();
    void burst();
};
