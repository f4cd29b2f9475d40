#pragma once
#include <array>

#include "activities/ActivityLayer.h"
#include "app/WatchingFace.h"
#include "activities/ActivityTools.h"

// Spa grooming: seven tools drop into a tray and become ready one after the other. The plucker
// pulls off four leaves, the brush rubs the dirt away, the shampoo pours, the soap builds foam,
// the shower washes it off and leaves the horse wet, the towel dries it, and the scissors'
// trimming ends the activity with the star popup. The horse's and the boy's pupils follow the finger.
class GamePlaySceneSpa : public ActivityLayer {
public:
    GamePlaySceneSpa();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneSpa> create(eng::PhysicsWorld* world);
    bool init(eng::PhysicsWorld* world);

    // The pupils look at the finger before the sparkle and the tools.

    eng::Sprite* background = nullptr;
    eng::Sprite* boy = nullptr;
    WatchingFace boyFace;
    eng::Sprite* horse = nullptr;
    WatchingFace horseEyes;
    std::array<eng::Vec2, 3> horseEyePositions{};
    eng::Sprite* dirtLayer = nullptr;
    eng::Sprite* foamLayer = nullptr;
    eng::Sprite* wetLayer = nullptr;
    std::array<eng::Vec2, 3> layerPositions{};
    std::array<eng::Sprite*, 4> leaves{};
    std::array<eng::Vec2, 4> leafPositions{};
    std::array<bool, 4> leafRemoved{};
    std::array<eng::Sprite*, 7> toolButtons{};
    std::array<eng::Vec2, 7> toolStartPositions{};
    eng::Sprite* shampooBottle = nullptr;
    std::array<eng::Sprite*, 7> shampooDrops{};
    std::array<eng::Vec2, 7> dropPositions{};
    eng::Sprite* shower = nullptr;
    eng::Sprite* scissors = nullptr;
    eng::ParticleSystem* showerSpray = nullptr;
    eng::ParticleSystem* trimmerSpray = nullptr;

    std::array<bool, 7> toolReady{};
    bool draggingPlucker = false, draggingBrush = false, draggingSoap = false, draggingTowel = false;
    bool showerOut = false;
    bool draggingShower = false;
    bool sprayStopped = true;
    activityTools::RubCounter brushCount, soapCount, showerCount, towelCount;

protected:
    bool sceneTouchBegan(eng::Vec2 at) override;
    void sceneTouchMoved(eng::Vec2 at) override;
    void sceneTouchEnded(eng::Vec2 at) override;

private:
    eng::Sprite* button(int k) const { return toolButtons[static_cast<std::size_t>(k - 1)]; }
    bool& ready(int k) { return toolReady[static_cast<std::size_t>(k - 1)]; }
    bool& dragging(int k);

    void boyTalks();
    void trayIntro();
    void idleSounds();
    void makeReady(int k, bool firstTime);
    bool canTake(int k, eng::Vec2 at) const;
    void takeTool(int k);

    void pluck();
    void brushDirt();
    void soapFoam();
    void showerFoam();
    void towelDry();
    void finishTool(int k);
    void finishShower();
    void putBack(int k);
    void putBackShower();

    void shampooSequence();
    void scissorsSequence();
};
