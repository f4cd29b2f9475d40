#pragma once
#include <memory>

#include "app/SceneListeners.h"
#include "engine/core/Layer.h"

namespace eng {
class Menu;
class Timeline;
struct KeyListener;
struct Touch;
struct TouchListener;
}  // namespace eng

// The quit prompt: the back key slides it in over a shade and out again; "yes" quits, "no"
// closes it. While it is open the touch gate is closed, so the sound button only pulses.
class exitMenu : public eng::Layer {
public:
    // The prompt for `layer`; `menu`, when given, is disabled while the prompt is open.
    [[nodiscard]] static std::shared_ptr<exitMenu> createExitMenu(eng::Menu* menu, eng::Node* layer);
    [[nodiscard]] static std::shared_ptr<exitMenu> create(eng::Menu* menu, eng::Node* layer);

    bool init(eng::Menu* menu, eng::Node* layer);
    void loadDefault();
    void onKeyReleased(int keyCode);
    bool onTouchBegan(const eng::Touch& touch);
    void onExit() override;

    eng::Node* ownerLayer = nullptr;
    eng::Menu* disabledMenu = nullptr;
    std::shared_ptr<eng::TouchListener> touchListener;
    std::shared_ptr<eng::KeyListener> keyListener;
    eng::Node* promptNode = nullptr;
    eng::Timeline* promptTimeline = nullptr;
    eng::Node* shade = nullptr;
    eng::Node* textNode = nullptr;
    eng::Node* yesButton = nullptr;
    eng::Node* noButton = nullptr;
    bool isOpen = false;

private:
    // Only the init above sets this scene up; the layer's own, which takes nothing, stays hidden.
    using eng::Layer::init;

    // Closing, by the back key or by "no".
    void close(bool writeVisibleAtOnce);
};

namespace sceneListeners {

// What the selection and every activity with a world register as they open: contacts,
// acceleration and touches, in that order, then the exit prompt at z 10 (the only key listener).
template <class Scene>
void listenersAndExitPrompt(Scene* scene) {
    contactListener(scene);
    accelerationListener(scene);
    touchListener(scene);
    scene->addChild(exitMenu::createExitMenu(nullptr, scene), 10, "exitMenu");
}

}  // namespace sceneListeners
