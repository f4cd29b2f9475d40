#pragma once
#include <memory>

#include "engine/core/Node.h"

namespace eng {

class PhysicsWorld;

// The root of what is on screen. A scene may carry a physics world (static bodies only).
class Scene : public Node {
public:
    Scene();
    ~Scene() override;
    [[nodiscard]] static std::shared_ptr<Scene> create();
    [[nodiscard]] static std::shared_ptr<Scene> createWithPhysics();
    [[nodiscard]] PhysicsWorld* physicsWorld() const { return physics_.get(); }

    // The scene's main layer (first child that is a layer), whose name tells which scene runs.
    [[nodiscard]] Node* mainLayer() const;

private:
    std::unique_ptr<PhysicsWorld> physics_;
};

}  // namespace eng
