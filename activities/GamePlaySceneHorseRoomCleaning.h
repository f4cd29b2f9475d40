#pragma once
#include <array>
#include <cstdint>

#include "activities/ActivityLayer.h"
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

    // The pupils follow the finger before the frame's sparkle and the scene's steps.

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

    bool sweepLive1 = true, sweepLive2 = false, sweepLive3 = false, sweepLive4 = false, sweepLive5 = false;
    bool mopLive = false, stickLive = false, scrubLive = false;
    bool mopping = false, stickDragging = false, scrubbing = false;
    std::int32_t mopMoveCount = 0, stickMoveCount = 0, scrubMoveCount = 0;
    bool dirtClean1 = false, dirtClean2 = false, dirtClean3 = false, dirtClean4 = false, dirtClean5 = false,
         dirtClean6 = false;

protected:
    bool sceneTouchBegan(eng::Vec2 at) override;
    void sceneTouchMoved(eng::Vec2 at) override;
    void sceneTouchEnded(eng::Vec2 at) override;

private:
    // One dragged tool's parameters and state, bound to the members above.
    struct DragTool {
        int tool;                 // 2, 3 or 4
        bool& live;
        bool& dragging;
        std::int32_t& moveCount;
        int spots[2];             // dirt spots, in test order
        bool* clean[2];
        const char* rubSound;
        eng::Vec2 home;
    };
    [[nodiscard]] std::array<DragTool, 3> dragTools();

    void buildCharacters();
    void buildRoom();
    void expressionSounds();
    void smile(bool on);
    void sweep(int k);
    void grab(DragTool& t);
    void drag(DragTool& t, eng::Vec2 at);
    void jobDone(DragTool& t);
    void release(DragTool& t);
    eng::Sprite* toolSprite(int tool) const { return cleaningTools[static_cast<std::size_t>(tool - 1)]; }
    eng::Sprite* spotSprite(int spot) const { return dirtSpots[static_cast<std::size_t>(spot - 1)]; }
};
