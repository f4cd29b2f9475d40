#pragma once
#include <vector>

#include "engine/core/Rect.h"

namespace eng {

// Material of a static body.
struct PhysicsMaterial {
    float density = 0.1f;
    float restitution = 0.5f;
    float friction = 0.5f;
};

// The least a scene needs: static edge boxes that nothing ever hits, since nothing moves.
class PhysicsWorld {
public:
    struct EdgeBox {
        Rect box;
        PhysicsMaterial material;
    };
    void addEdgeBox(const Rect& box, PhysicsMaterial material = {}, float border = 1.0f) {
        boxes_.push_back({box, material});
        border_ = border;
    }
    [[nodiscard]] const std::vector<EdgeBox>& edgeBoxes() const { return boxes_; }

private:
    std::vector<EdgeBox> boxes_;
    float border_ = 1.0f;
};

}  // namespace eng
