#pragma once
#include <array>
#include <memory>

#include "app/Music.h"
#include "app/WatchingFace.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

namespace eng {
class Button;
class MenuImageItem;
class ProgressBar;
struct KeyListener;
class MenuItem;
class ParticleSystem;
class PhysicsWorld;
class Sprite;
struct Touch;
}  // namespace eng

// The first scene: a stable, a title that drops in, a boy and a horse whose eyes follow the
// finger, twinkling stars, the play button and the sound button; and, small and quiet in a
// corner, the way into the parents' corner for a grown-up who holds it for three seconds (or
// holds Escape, or a pad's B).
class MainMenu : public eng::Layer {
public:
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    // `physics` is the scene's world, which gets the edge box; null makes none.
    [[nodiscard]] static std::shared_ptr<MainMenu> create(eng::PhysicsWorld* physics = nullptr);

    bool init() override;
    void onEnter() override;
    void onEnterTransitionFinished() override;

    void loadMenuItemImage();
    void eventHandler(eng::MenuItem* sender);

    bool onTouchBegan(const eng::Touch& touch);
    void onTouchMoved(const eng::Touch& touch);
    void onTouchEnded(const eng::Touch& touch);
    void onAcceleration() {}

    Music music;
    eng::Sprite* background = nullptr;
    eng::Sprite* title = nullptr;
    eng::Sprite* boy = nullptr;
    eng::Sprite* horse = nullptr;
    WatchingFace boyFace;
    WatchingFace horseEyes;
    std::array<eng::Vec2, 3> horseEyePositions{};
    eng::ParticleSystem* stars = nullptr;
    eng::MenuImageItem* playButton = nullptr;
    eng::Node* edgeBox = nullptr;
    eng::PhysicsWorld* world = nullptr;
    eng::Button* parentsButton = nullptr;
    eng::ProgressBar* parentsHold = nullptr;

private:
    void followFinger(const eng::Touch& touch);
    // The grown-ups' gate: holding the button (or Escape) fills the bar under it for 3 s, then
    // the corner opens; letting go or sliding off empties it.
    void addParentsGate();
    void startGrownUpHold();
    void stopGrownUpHold();
    void openParentsCorner();
    std::shared_ptr<eng::KeyListener> parentsKey;
};
