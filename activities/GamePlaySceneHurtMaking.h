#pragma once
#include <array>
#include <cstddef>

#include "activities/ActivityLayer.h"
#include "activities/ActivityTools.h"

// Hut making: four tray buttons build the hut, the hammer knocks in two nails, the brush paints
// the two lower parts, and the star popup ends the activity.
class GamePlaySceneHurtMaking : public ActivityLayer {
public:
    // What the child may do next, once the tray buttons have put up the hut and the nails (the
    // buttons themselves are enabled one at a time). Each step has one function that starts it,
    // and advance() is the one place that moves on.
    enum class Step {
        Building,         // the tray buttons put up the walls, the roof and the nails
        HammerOffered,    // the hammer icon pulses; a tap brings the hammer out
        HammerOut,        // the hammer waits in the tray; touching it starts the drag
        HammerDragged,    // the hammer follows the finger to the nail
        Hammering,        // the hammer knocks the nail in; nothing answers meanwhile
        HammerReturning,  // let go short of the nail: the hammer flies back to the tray
        BrushOffered,     // the brush icon pulses; a tap brings the brush out
        BrushOut,         // the brush waits in the tray; touching it starts the painting
        Painting,         // the brush follows the finger and paints the two lower parts
        BrushReturning,   // let go before the end: the brush flies back to the tray
        Finished,         // the hut is painted: the star popup shows, the next button sways
    };

    GamePlaySceneHurtMaking();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneHurtMaking> create(eng::PhysicsWorld* world);
    bool init(eng::PhysicsWorld* world);

    void loadMenuItemImage() override;
    void eventHandler(eng::MenuItem* sender) override;

    eng::Sprite* background = nullptr;
    std::array<eng::Sprite*, 3> walkingHorses{};
    std::array<eng::Sprite*, 7> hutParts{};
    std::array<eng::Vec2, 7> hutPartPositions{};
    std::array<eng::MenuImageItem*, 7> toolButtons{};
    std::array<eng::Vec2, 7> toolButtonPositions{};
    eng::Sprite* hammerIcon = nullptr;
    eng::Sprite* brushIcon = nullptr;
    std::array<eng::Vec2, 2> toolIconPositions{};
    std::array<eng::Sprite*, 2> nails{};
    std::array<eng::Vec2, 2> nailPositions{};
    eng::Sprite* hammer = nullptr;
    eng::Sprite* paintBrush = nullptr;
    std::array<eng::Sprite*, 2> hintHands{};
    eng::ParticleSystem* paintSpray = nullptr;

    Step step = Step::Building;
    int nail = 1;  // the nail the hammer steps are for: 1, then 2
    std::array<bool, 2> partPainted{};  // right, left
    bool sprayRunning = false;
    activityTools::RubCounter paintRubs;

protected:
    std::vector<eng::MenuItemPtr> extraButtons() override;
    bool sceneTouchBegan(eng::Vec2 at) override;
    void sceneTouchMoved(eng::Vec2 at) override;
    void sceneTouchEnded(eng::Vec2 at) override;

private:
    // Only the init above sets this scene up; the layer's own, which takes nothing, stays hidden.
    using eng::Layer::init;

    void walkHorses();
    void trayIntro();
    void makeLive(int button);
    void pressToolButton(int button);
    void traySwap();
    void burst();
    void paintPart(std::size_t part);

    void advance(Step next);
    // One per step, in the order of the story.
    void offerHammer();
    void bringHammerOut();
    void takeHammer();
    void knockNail();
    void returnHammer();
    void offerBrush();
    void bringBrushOut();
    void takeBrush();
    void returnBrush();
    void finish();
};
