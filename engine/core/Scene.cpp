/*
 * Builds the root node of a screen at the engine's design size, with or without a physics world,
 * and finds its first layer child.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/Layer.h"
#include "engine/core/PhysicsWorld.h"

namespace eng {

Scene::Scene() {
    setAnchor({0.5f, 0.5f});
    setAnchorIgnoredForPosition(true);
    const Engine* e = Engine::current();
    // Without a current engine the size falls back to 960 by 640.
    setContentSize(e ? e->scenes.designSize() : Size{960, 640});
}

// Defined here because destroying the unique_ptr needs the complete PhysicsWorld, which the header
// only declares.
Scene::~Scene() = default;

std::shared_ptr<Scene> Scene::create() { return Node::make<Scene>(); }

std::shared_ptr<Scene> Scene::createWithPhysics() {
    auto s = Node::make<Scene>();
    s->physics_ = std::make_unique<PhysicsWorld>();
    return s;
}

Node* Scene::mainLayer() const {
    for (const auto& c : children()) {
        if (dynamic_cast<Layer*>(c.get())) return c.get();
    }
    return nullptr;
}

}  // namespace eng
