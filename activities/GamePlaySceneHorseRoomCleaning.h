#pragma once
#include <array>
#include <cstdint>

#include "activities/ActivityLayer.h"
#include "activities/ActivityTools.h"
#include "app/WatchingFace.h"

// Stable cleaning: a boy and the horse watch the child sweep five dust heaps into the bin with
// tool 1 (five taps), then wipe the water marks, the cobwebs and the floor dirt with the dragged
// tools 2, 3 and 4; the star popup ends the activity.
class GamePlaySceneHorseRoomCleaning : public ActivityLayer {
public:
    GamePlaySceneHorseRoomCleaning();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneHorseRoomCleaning> create(eng::PhysicsWorld* world);
    bool init(eng::PhysicsWorld* world);
    void onEnterTransitionFinished() override;

    eng::Sprite* backBackground = nullptr;
    eng::Sprite* background = nullptr;
    eng::Sprite* boy = nullptr;
    WatchingFace boyFace;
    eng::Sprite* horse = nullptr;
    WatchingFace horseEyes;
    eng::Sprite* tap = nullptr;
    eng::Sprite* tapWater = nullptr;
    std::array<eng::Sprite*, 5> bins{};
    std::array<eng::Sprite*, 5> dustHeaps{};
    std::array<eng::Sprite*, 6> dirtSpots{};
    std::array<eng::Sprite*, 4> cleaningTools{};

    // Point tables, filled by create before init runs.
    std::array<eng::Vec2, 3> horseEyePartPositions{};
    std::array<eng::Vec2, 5> binPositions{};
    std::array<eng::Vec2, 5> dustHeapPositions{};
    std::array<eng::Vec2, 6> dirtSpotPositions{};
    std::array<eng::Vec2, 4> cleaningToolPositions{};

    // What the child may do next. Each step has one function that starts it, and advance() is
    // the one place that moves on.
    enum class Step {
        SweepOffered,  // the broom (tool 1) pulses: a tap sweeps heap `sweepNumber` into the bin
        Sweeping,      // the broom sweeps; nothing answers until it is done
        ToolOffered,   // dragged tool `tool` (2 mop, 3 stick, 4 scrub) pulses: touching it takes it
        Wiping,        // the tool follows the finger; each move over its two dirt spots wipes them
        ToolChanging,  // its spots are clean: the tool goes and the next one comes in
        Finished,      // the stable is clean: the star popup shows, the next button sways
    };
    Step step = Step::SweepOffered;
    int sweepNumber = 1;  // 1 to 5
    int tool = 2;         // the dragged tool of the job under way
    std::array<bool, 6> spotClean{};
    std::array<activityTools::RubCounter, 3> rubs{};  // one per dragged tool

    // Whether dragged tool `t` can be taken, or is held: its job is under way.
    [[nodiscard]] bool toolLive(int t) const { return (step == Step::ToolOffered || step == Step::Wiping) && tool == t; }

protected:
    bool sceneTouchBegan(eng::Vec2 at) override;
    void sceneTouchMoved(eng::Vec2 at) override;
    void sceneTouchEnded(eng::Vec2 at) override;

private:
    // Only the init above sets this scene up; the layer's own, which takes nothing, stays hidden.
    using eng::Layer::init;

    void buildCharacters();
    void buildRoom();
    void expressionSounds();
    void smile(bool on);
    void wipe(eng::Vec2 at);
    void releaseTool();
    void sendToolAway();

    void advance(Step next);
    // One per step, in the order of the story.
    void offerSweep();
    void sweep();
    void offerTool();
    void takeTool();
    void changeTool();
    void finish();

    eng::Sprite* toolSprite(int t) const { return cleaningTools[activityTools::nth(t)]; }
    eng::Sprite* spotSprite(int spot) const { return dirtSpots[activityTools::nth(spot)]; }
};
