#pragma once
#include <array>

#include "activities/ActivityLayer.h"
#include "app/WatchingFace.h"
#include "activities/ActivityTools.h"

namespace eng {
class ClippingNode;
}  // namespace eng

// The vet visit: four tool buttons slide in and become ready one after the other. The x-ray
// glass is dragged over the horse to show its bones, the stethoscope listens by itself, the
// syringe is dragged to the injection spot, and the bandage's tap ends the activity.
class GamePlaySceneHorseTreatment : public ActivityLayer {
public:
    GamePlaySceneHorseTreatment();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneHorseTreatment> create(eng::PhysicsWorld* world);
    bool init(eng::PhysicsWorld* world);

    // The pupil looks at the finger before the frame's sparkle and the tool steps.

    eng::Sprite* background = nullptr;
    eng::Sprite* wall = nullptr;
    eng::Sprite* horse = nullptr;
    WatchingFace horseEyes;
    std::array<eng::Vec2, 3> horseEyePositions{};
    // x-ray, stethoscope, syringe (dragged itself), bandage
    std::array<eng::Sprite*, 4> toolButtons{};
    std::array<eng::Vec2, 4> toolStartPositions{};
    // injection spot, listening sign, stethoscope, bandage on the spot
    std::array<eng::Sprite*, 4> stethoscopeParts{};
    std::array<eng::Vec2, 4> stethoscopePositions{};
    eng::Sprite* xrayFrame = nullptr;
    eng::Sprite* xrayGlass = nullptr;  // also the stencil of xrayClip
    eng::ClippingNode* xrayClip = nullptr;
    eng::Sprite* xrayPicture = nullptr;

    bool xrayReady = false;
    bool stethoscopeReady = false;
    bool injectionReady = false;
    bool bandageReady = false;
    bool glassReady = false;
    bool draggingGlass = false;
    bool draggingInjection = false;
    // Counted moves of the glass over the horse.
    activityTools::RubCounter xrayCount;

protected:
    bool sceneTouchBegan(eng::Vec2 at) override;
    void sceneTouchMoved(eng::Vec2 at) override;
    void sceneTouchEnded(eng::Vec2 at) override;

private:
    void makeHorse();
    void makeTools();
    void makeXray();
    void bringGlass();
    void glassDone();
    void stethoscopeSequence();
    void injectionSequence();
    void bandageSequence();
    void releaseSyringe();
    void releaseGlass();
    eng::Sprite* syringe() const { return toolButtons[2]; }
};
