#pragma once
#include <array>

#include "activities/ActivityLayer.h"

// Feeding and watering: every step is a tap on one node. The hay basket pours hay onto the feed
// tray, the horse eats; the basket pours green grass, the horse eats again; the water trough
// slides to the horse, the horse drinks; then the rain comes and the star popup ends it.
class GamePlaySceneEating : public ActivityLayer {
public:
    // What the child may tap next. Each step has one function that starts it, and advance() is
    // the one place that moves on; the timed sequence of a step advances to the next.
    enum class Step {
        Arriving,       // the basket slides in
        BasketOffered,  // the basket pulses: a tap pours meal `meal` (hay, then green grass)
        Pouring,        // the basket pours onto the tray
        MealOffered,    // the hand points at the horse: a tap starts the meal
        Eating,         // the horse eats; then the basket comes back, or the trough is offered
        TroughOffered,  // the trough pulses: a tap brings it to the horse
        TroughComing,   // the trough slides to the horse
        DrinkOffered,   // the hand points at the horse: a tap lets it drink
        Drinking,       // the horse drinks, the rain comes, the star popup ends the activity
    };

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

    Step step = Step::Arriving;
    int meal = 1;  // 1: hay, 2: green grass

protected:
    bool sceneTouchBegan(eng::Vec2 at) override;

private:
    // Only the init above sets this scene up; the layer's own, which takes nothing, stays hidden.
    using eng::Layer::init;

    void buildContent();
    void driftCloud();
    void arrive();
    void idleSounds();
    void burst();

    void advance(Step next);
    // One per step, in the order of the story.
    void offerBasket();
    void pour();
    void offerMeal();
    void eat();
    void offerTrough();
    void bringWater();
    void offerDrink();
    void drinkAndRain();
};
