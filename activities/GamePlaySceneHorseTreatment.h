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
    // What the child may do next. Each step has one function that starts it, and advance() is
    // the one place that moves on.
    enum class Step {
        Arriving,            // the tool buttons slide in
        XrayOffered,         // the x-ray button pulses: a tap brings the glass up
        GlassComing,         // the glass and its frame rise into place
        GlassOffered,        // the glass pulses: touching it starts the scan
        Scanning,            // the glass follows the finger; moves over the horse show its bones
        GlassReturning,      // let go early: the glass flies back to its place
        GlassLeaving,        // the scan is done: the glass sinks away
        StethoscopeOffered,  // the stethoscope button pulses: a tap starts the listening
        Listening,           // the stethoscope listens by itself
        SyringeOffered,      // the syringe pulses: touching it starts the drag
        SyringeDragged,      // the syringe follows the finger to the injection spot
        SyringeReturning,    // let go short of the spot: the syringe flies back
        Injecting,           // the injection is given
        BandageOffered,      // the bandage button pulses: a tap bandages the spot
        Finished,            // the star popup shows, the next button sways
    };

    GamePlaySceneHorseTreatment();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneHorseTreatment> create(eng::PhysicsWorld* world);
    bool init(eng::PhysicsWorld* world);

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

    Step step = Step::Arriving;
    // Counted moves of the glass over the horse.
    activityTools::RubCounter xrayCount;

protected:
    bool sceneTouchBegan(eng::Vec2 at) override;
    void sceneTouchMoved(eng::Vec2 at) override;
    void sceneTouchEnded(eng::Vec2 at) override;

private:
    // Only the init above sets this scene up; the layer's own, which takes nothing, stays hidden.
    using eng::Layer::init;

    void makeHorse();
    void makeTools();
    void makeXray();

    void advance(Step next);
    // One per step, in the order of the story.
    void offerXray();
    void bringGlass();
    void offerGlass();
    void takeGlass();
    void releaseGlass();
    void glassDone();
    void offerStethoscope();
    void stethoscopeSequence();
    void offerSyringe();
    void takeSyringe();
    void releaseSyringe();
    void injectionSequence();
    void offerBandage();
    void bandageSequence();
    eng::Sprite* syringe() const { return toolButtons[2]; }
};
