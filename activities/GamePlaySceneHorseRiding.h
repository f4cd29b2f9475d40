#pragma once
#include <array>

#include "activities/ActivityLayer.h"
#include "app/WatchingFace.h"

namespace eng {
class ProgressBar;
}

// The riding scene: a boy beside the horse and two zoom buttons. The first opens the belt
// close-up, where four dressing pieces are dragged onto their places one after the other; the
// second opens the hoof close-up, where the shoe is fitted, six nails set and hammered in, and
// the star popup ends the activity. The hoof phase lives in GamePlaySceneHorseRidingHoof.cpp.
class GamePlaySceneHorseRiding : public ActivityLayer {
public:
    GamePlaySceneHorseRiding();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneHorseRiding> create(eng::PhysicsWorld* world);
    bool init(eng::PhysicsWorld* world);

    void loadMenuItemImage() override;
    void eventHandler(eng::MenuItem* sender) override;

    // ---- the whole scene and the dressing phase ----
    eng::Sprite* background = nullptr;
    eng::Sprite* horse = nullptr;
    WatchingFace horseEyes;
    std::array<eng::Vec2, 3> horseEyePositions{};
    eng::Sprite* horseDress = nullptr;
    eng::Sprite* boy = nullptr;
    WatchingFace boyFace;
    std::array<eng::MenuImageItem*, 2> zoomButtons{};
    std::array<eng::Vec2, 2> zoomButtonStarts{};
    eng::Sprite* zoomBackground = nullptr;
    std::array<eng::Sprite*, 4> toolSlots{};
    std::array<eng::Vec2, 4> toolSlotStarts{};
    std::array<eng::Sprite*, 4> beltTools{};
    std::array<eng::Vec2, 4> beltToolStarts{};
    std::array<eng::Sprite*, 5> beltShadows{};
    std::array<eng::Vec2, 5> beltShadowPositions{};
    std::array<eng::Sprite*, 4> beltPieces{};
    std::array<eng::Vec2, 4> beltPiecePositions{};
    std::array<bool, 4> beltToolLive{};
    std::array<bool, 4> beltToolDragging{};

    // ---- the hoof phase ----
    std::array<eng::Sprite*, 3> hoofTools{};
    std::array<eng::Vec2, 3> hoofToolStarts{};
    std::array<eng::Sprite*, 2> hoofViews{};
    std::array<eng::Vec2, 2> hoofViewPositions{};
    std::array<eng::ProgressBar*, 6> nailBars{};
    std::array<eng::Vec2, 6> nailBarPositions{};
    std::array<eng::Sprite*, 6> nailHeads{};
    std::array<eng::Vec2, 6> nailHeadPositions{};
    eng::Sprite* hammer = nullptr;
    bool shoeToolLive = false;
    bool draggingShoe = false;
    bool nailsToolLive = false;
    bool hammerButtonLive = false;
    bool hammerLive = false;
    bool draggingHammer = false;
    bool lastNailsLive = false;

protected:
    std::vector<eng::MenuItemPtr> extraButtons() override;
    bool sceneTouchBegan(eng::Vec2 at) override;
    void sceneTouchMoved(eng::Vec2 at) override;
    void sceneTouchEnded(eng::Vec2 at) override;

private:
    void burst();
    void pulse(eng::Node* node);
    void startIdleLoops();

    // dressing
    void openDressing();
    void slideInBeltColumn();
    void makePieceLive(int piece);
    void grabPiece(int piece);
    void dragPiece(int piece, eng::Vec2 at);
    void dropPiece(int piece);
    void releasePiece(int piece);
    void closeDressing();

    // hoof shoeing (GamePlaySceneHorseRidingHoof.cpp)
    void createHoofNodes();
    void openHoof();
    bool hoofTouchBegan(eng::Vec2 at);
    void hoofTouchMoved(eng::Vec2 at);
    void hoofTouchEnded();
    void strikeNail(int nail);
    void finishNail(int nail);
    void firstHammering();
    void secondHammering();
};
