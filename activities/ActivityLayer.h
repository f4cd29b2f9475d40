#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "activities/Activities.h"
#include "app/WatchingFace.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/ui/Menu.h"
#include "promotion/loadAd.h"

namespace eng {
class Menu;
class MenuImageItem;
class MenuItem;
class ParticleSystem;
class PhysicsWorld;
class Sprite;
class Timeline;
struct Touch;
}  // namespace eng

// The frame every care activity is built on: listeners, exit prompt, back/next/sound buttons,
// ad overlay, touch sparkle, hint hand, star popup and the two shared particle systems; the
// navigation to the neighbouring activities; and the completion sequence.
class ActivityLayer : public eng::Layer {
public:
    // `row`: this scene's row of the activity table.
    explicit ActivityLayer(const Activity& row);

    // Wraps a freshly made layer into a scene (with a physics world unless told otherwise).
    template <class T>
    [[nodiscard]] static std::shared_ptr<eng::Scene> wrapInScene(bool withPhysics = true) {
        auto scene = withPhysics ? eng::Scene::createWithPhysics() : eng::Scene::create();
        if (auto layer = T::create(scene->physicsWorld())) scene->addChild(layer);
        return scene;
    }

    // What every activity's create does: makes the layer, lets `setDefaults` fill in its default
    // tables, and runs its init (with the world, where init takes one); null when init fails.
    template <class T, class SetDefaults>
    [[nodiscard]] static std::shared_ptr<T> makeLayer(eng::PhysicsWorld* world, SetDefaults&& setDefaults) {
        auto layer = eng::Node::make<T>();
        setDefaults(*layer);
        bool made = false;
        if constexpr (requires { layer->init(world); }) made = layer->init(world);
        else made = layer->init();
        return made ? layer : nullptr;
    }
    template <class T>
    [[nodiscard]] static std::shared_ptr<T> makeLayer(eng::PhysicsWorld* world) {
        return makeLayer<T>(world, [](T&) {});
    }

    // ---- the frame's steps, called by each scene's init in order ----
    // Opening part: texture cache, physics edge box, listeners, exit prompt.
    bool openFrame(eng::PhysicsWorld* world);
    // Closing part: hint hand, star popup, explosion, [scene particles], sparkle, buttons, start sound.
    void closeFrame(const std::function<void()>& addSceneParticles = {});
    // The buttons: back, next (unless there is none), sound, then `extra`, in one menu; the ad overlay.
    virtual void loadMenuItemImage();
    // The button menu alone, for scenes that do more between the buttons and the ad overlay.
    void buildButtonMenu();
    // Navigation for back and next; true when the sender was one of them.
    virtual void eventHandler(eng::MenuItem* sender);
    void setPhyWorld(eng::PhysicsWorld* world);

    // Contacts are all rejected.
    bool onContactBegin() { return false; }
    bool onContactPreSolve() { return false; }
    void onContactPostSolve() {}
    void onAcceleration() {}

    // ---- touches: watching eyes, the sparkle, then the scene's own steps ----
    virtual bool onTouchBegan(const eng::Touch& touch);
    virtual void onTouchMoved(const eng::Touch& touch);
    virtual void onTouchEnded(const eng::Touch& touch);
    void onTouchCancelled(const eng::Touch& touch) { onTouchEnded(touch); }

    // ---- completion sequence ----
    // The popup also earns the activity its star on the selection's board (app/Stars.h).
    void showStarPopup(const char* sound = "sounds/apply-on-completion-popup.mp3");
    void earnStar();
    void hideStarPopup(float swayDx = 20.0f);
    void hideStarPopup(const char* sound, float swayDx);

    loadAd music;
    eng::PhysicsWorld* world = nullptr;
    eng::MenuImageItem* backButton = nullptr;
    eng::MenuImageItem* nextButton = nullptr;
    eng::Menu* buttonMenu = nullptr;
    eng::Sprite* hintHand = nullptr;
    eng::Node* starPopup = nullptr;
    eng::Timeline* starTimeline = nullptr;
    eng::ParticleSystem* explosion = nullptr;
    eng::ParticleSystem* tinyExplosion = nullptr;

protected:
    // The scene's own buttons, put into the button menu after back, next and sound.
    virtual std::vector<eng::MenuItemPtr> extraButtons() { return {}; }
    // The scene's own touch steps (after the sparkle); began answers whether to claim.
    virtual bool sceneTouchBegan(eng::Vec2) { return true; }
    virtual void sceneTouchMoved(eng::Vec2) {}
    virtual void sceneTouchEnded(eng::Vec2) {}
    // Menu item made by this frame, with a callback to eventHandler.
    std::shared_ptr<eng::MenuImageItem> makeButton(const std::string& picture, eng::Vec2 position, const std::string& name);
    void registerTouchListener();
    // Faces whose pupils follow the finger on every touch and go back when it lifts.
    void watchTheFinger(std::initializer_list<const WatchingFace*> faces);

    // A hint hand at the frame's hint place: bobbing, hidden, added with the hint z.
    eng::Sprite* makeHintHand(const std::string& name);

    const Activity& activity;
    const ActivityFrameValues& frame;

private:
    std::vector<const WatchingFace*> watchers_;
};
