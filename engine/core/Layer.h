#pragma once
#include "engine/core/Node.h"

namespace eng {

// A full-screen container whose bottom-left corner sits at its position. Scene classes
// derive from it and build their content in `init`.
class Layer : public Node {
public:
    Layer();
    // Sets the layer up; false only when the layer itself cannot be made.
    virtual bool init() { return true; }
};

}  // namespace eng
