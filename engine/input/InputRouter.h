#pragma once
#include "engine/core/Vec2.h"

namespace eng {

// Delivers touches, keys and acceleration to the listeners of the running scene.
// (Listener registration and dispatch order are filled in with the input layer.)
class InputRouter {
public:
    virtual ~InputRouter() = default;
};

}  // namespace eng
