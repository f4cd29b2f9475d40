#pragma once
#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/InputRouter.h"

// The listeners every scene class registers the same way, bound to its own handlers (with the
// exit prompt: sceneListeners::listenersAndExitPrompt in promotion/exitMenu.h).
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

}  // namespace sceneListeners
