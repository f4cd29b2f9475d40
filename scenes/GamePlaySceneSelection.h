#pragma once
#include <array>
#include <memory>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "promotion/loadAd.h"

namespace eng {
class Button;
class Menu;
class MenuItem;
class MenuImageItem;
class ParticleSystem;
class PhysicsWorld;
class ScrollView;
class Timeline;
struct Touch;
enum class TouchPhase;
}  // namespace eng

// The activity selection: a scrolling landscape with two walking horses and one board per activity;
// after the intro the first touch on a board opens its activity 1.5 s later.
class GamePlaySceneSelection : public eng::Layer {
public:
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneSelection> create(eng::PhysicsWorld* world);

    bool init(eng::PhysicsWorld* world);
    void setPhyWorld(eng::PhysicsWorld* physics);
    void loadMenuItemImage();
    void eventHandler(eng::MenuItem* sender);

    bool onContactBegin() { return false; }
    bool onContactPreSolve() { return false; }
    void onContactPostSolve() {}
    void onAcceleration() {}
    bool onTouchBegan(const eng::Touch& touch);
    void onTouchMoved(const eng::Touch& touch);
    void onTouchEnded(const eng::Touch& touch);

    loadAd music;
    eng::PhysicsWorld* world = nullptr;
    eng::MenuImageItem* homeButton = nullptr;
    eng::Menu* buttonMenu = nullptr;
    eng::Node* layout = nullptr;
    eng::Timeline* introTimeline = nullptr;
    eng::Timeline* boardTimeline = nullptr;
    std::array<eng::Node*, 2> walkingHorses{};
    int selectedBoard = 0;
    bool boardsOpen = false;
    eng::ParticleSystem* flare = nullptr;
    eng::ParticleSystem* tinyExplosion = nullptr;

private:
    // Only the init above sets this scene up; the layer's own, which takes nothing, stays hidden.
    using eng::Layer::init;

    void showStars(eng::Node* scroll);
    void walk(float dx);
    void openBoards();
    // `board`: the index of the activity in the table.
    void chooseBoard(int board, eng::Button* button);
    eng::ScrollView* scrollView = nullptr;
};
