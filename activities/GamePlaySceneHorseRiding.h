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
// the star popup ends the activity. The hoof phase lives in GamePlaySceneHorseRiding_hoofShoeing.cpp.
class GamePlaySceneHorseRiding : public ActivityLayer {
public:
    // What the child may do next, through both close-ups. Each step has one function that
    // starts it, and advance() is the one place that moves on.
    enum class Step {
        Riding,               // the first zoom button pulses: it opens the belt close-up
        DressingOpens,        // the close-up opens and the column of pieces slides in
        PieceOffered,         // dressing piece `piece` pulses: touching it takes it
        PieceHeld,            // the piece follows the finger to its place on the horse
        PiecePlaced,          // the next piece comes, or the close-up closes after the last
        HoofOpens,            // (second zoom button) the hoof close-up opens, the tools slide in
        ShoeOffered,          // the shoe pulses: touching it takes it
        ShoeHeld,             // the shoe follows the finger to the hoof
        ShoeFitted,           // the nails tool comes next
        NailsOffered,         // the nails tool pulses: a tap sets the six nails
        NailsSet,             // the hammer button comes next
        HammerButtonOffered,  // the hammer button pulses: a tap brings the hammer out
        HammerOut,            // the hammer lies where the button was: touching it takes it
        HammerHeld,           // the hammer follows the finger to the first nail
        HammerReturning,      // let go short of the nail: back to the column
        Hammering,            // the hammer drives the first three nails by itself
        LastNailsOffered,     // the hammer pulses: a tap drives the last three
        Finished,             // the close-up closes and the star popup ends the activity
    };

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

    Step step = Step::Riding;
    int piece = 1;  // the dressing piece under way, 1 to 4

protected:
    std::vector<eng::MenuItemPtr> extraButtons() override;
    bool sceneTouchBegan(eng::Vec2 at) override;
    void sceneTouchMoved(eng::Vec2 at) override;
    void sceneTouchEnded(eng::Vec2 at) override;

private:
    // Only the init above sets this scene up; the layer's own, which takes nothing, stays hidden.
    using eng::Layer::init;

    void burst();
    void pulse(eng::Node* node);
    void startIdleLoops();

    void advance(Step next);

    // dressing, one per step
    void openDressing();
    void slideInBeltColumn();
    void offerPiece();
    void grabPiece();
    void dropPiece();
    void releasePiece();
    void closeDressing();

    // hoof shoeing (GamePlaySceneHorseRiding_hoofShoeing.cpp), one per step
    void createHoofNodes();
    void openHoof();
    void offerShoe();
    void takeShoe();
    void fitShoe();
    void offerNails();
    void setNails();
    void offerHammerButton();
    void bringHammerOut();
    void takeHammer();
    void returnHammer();
    void firstHammering();
    void offerLastNails();
    void secondHammering();
    bool hoofTouchBegan(eng::Vec2 at);
    void hoofTouchMoved(eng::Vec2 at);
    void hoofTouchEnded();
    void strikeNail(int nail);
    void finishNail(int nail);
};
