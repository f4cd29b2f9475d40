#pragma once
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/PhysicsWorld.h"
#include "engine/input/InputRouter.h"

// The listeners every scene class registers the same way, bound to its own handlers, and the
// static edge box of its physics world.
namespace sceneListeners {

// A one-by-one touch listener that swallows, with the scene's draw-order priority.
template <class Scene>
void touches(Scene* scene) {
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
void acceleration(Scene* scene) {
    eng::Engine::current()->input->setAccelerometerEnabled(true);
    auto l = std::make_shared<eng::AccelerationListener>();
    l->onAcceleration = [scene](float, float, float, double) { scene->onAcceleration(); };
    eng::Engine::current()->input->addAccelerationListener(l, scene);
}

template <class Scene>
void contacts(Scene* scene) {
    auto l = std::make_shared<eng::ContactListener>();
    l->onContactBegin = [scene] { return scene->onContactBegin(); };
    eng::Engine::current()->input->addContactListener(l, scene);
}

// An empty node named "edgeBox" of `size`, placed at half that size, standing for a static
// edge box (default material, border 3) of the world; nothing ever moves into it.
inline eng::Node* edgeBox(eng::Node* layer, eng::PhysicsWorld* world, eng::Size size) {
    auto box = eng::Node::make();
    box->setAnchor({0.5f, 0.5f});
    box->setContentSize(size);
    box->setPosition(size.width / 2, size.height / 2);
    layer->addChild(box, 0, "edgeBox");
    if (world) world->addEdgeBox({0, 0, size.width, size.height}, {}, 3);
    return box.get();
}

}  // namespace sceneListeners
