#pragma once
#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/InputRouter.h"
#include "promotion/exitMenu.h"

// The listeners every scene class registers the same way, bound to its own handlers.
namespace sceneListeners {

// A one-by-one touch listener that swallows, with the scene's draw-order priority.
template <class Scene>
void touchListener(Scene* scene) {
    auto l = std::make_shared<eng::TouchListener>();
    l->swallows = true;
    l->onBegan = [scene](const eng::Touch& t) { return scene->onTouchBegan(t); };
    l->onMoved = [scene](const eng::Touch& t) { scene->onTouchMoved(t); };
    l->onEnded = [scene](const eng::Touch& t) { scene->onTouchEnded(t); };
    if constexpr (requires(const eng::Touch& t) { scene->onTouchCancelled(t); }) {
        l->onCancelled = [scene](const eng::Touch& t) { scene->onTouchCancelled(t); };
    } else {
        l->onCancelled = [scene](const eng::Touch& t) { scene->onTouchEnded(t); };
    }
    eng::Engine::current()->input->addTouchListener(l, scene);
}

// Switches the accelerometer on and listens to it (a desktop sends nothing).
template <class Scene>
void accelerationListener(Scene* scene) {
    eng::Engine::current()->input->setAccelerometerEnabled(true);
    auto l = std::make_shared<eng::AccelerationListener>();
    l->onAcceleration = [scene](float, float, float, double) { scene->onAcceleration(); };
    eng::Engine::current()->input->addAccelerationListener(l, scene);
}

template <class Scene>
void contactListener(Scene* scene) {
    auto l = std::make_shared<eng::ContactListener>();
    l->onContactBegin = [scene] { return scene->onContactBegin(); };
    eng::Engine::current()->input->addContactListener(l, scene);
}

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
