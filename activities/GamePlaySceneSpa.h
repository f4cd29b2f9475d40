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
    // What the child may do next. Each step has one function that starts it, and advance() is
    // the one place that moves on; `tool` (1 to 7) is the tray tool the step is about.
    enum class Step {
        TrayComing,   // the tools drop into the tray
        ToolOffered,  // the tool pulses: a touch takes it (the shampoo and the scissors start at once)
        ToolHeld,     // the tool follows the finger and works where it meets its target
        ShowerOut,    // the shower head is out of the tray: touching it takes it
        Working,      // a tool finishes or goes back, or the shampoo pours: nothing answers
        Finished,     // the scissors trim; the star popup ends the activity
    };

    GamePlaySceneSpa();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneSpa> create(eng::PhysicsWorld* world);
    bool init(eng::PhysicsWorld* world);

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

    Step step = Step::TrayComing;
    int tool = 1;
    bool sprayStopped = true;
    activityTools::RubCounter brushCount, soapCount, showerCount, towelCount;

    // Tool k can be taken (it stays so while held, except the shower, which is out instead).
    [[nodiscard]] bool ready(int k) const {
        return tool == k && (step == Step::ToolOffered || (step == Step::ToolHeld && k != 5));
    }
    [[nodiscard]] bool held(int k) const { return tool == k && step == Step::ToolHeld; }
    [[nodiscard]] bool showerOut() const { return tool == 5 && (step == Step::ShowerOut || step == Step::ToolHeld); }

protected:
    bool sceneTouchBegan(eng::Vec2 at) override;
    void sceneTouchMoved(eng::Vec2 at) override;
    void sceneTouchEnded(eng::Vec2 at) override;

private:
    // Only the init above sets this scene up; the layer's own, which takes nothing, stays hidden.
    using eng::Layer::init;

    eng::Sprite* button(int k) const { return toolButtons[static_cast<std::size_t>(k - 1)]; }

    void boyTalks();
    void trayIntro();
    void idleSounds();
    void makeReady(int k, bool firstTime);
    bool canTake(int k, eng::Vec2 at) const;

    void advance(Step next);
    // One per step.
    void offerTool();
    void takeTool();
    void bringShowerOut();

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
