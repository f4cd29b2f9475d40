#pragma once
#include <memory>

#include "engine/core/Node.h"

namespace eng {

// A solid rectangle of its content size in its colour and opacity (shades, panels, frames).
class ColorRect : public Node {
public:
    [[nodiscard]] static std::shared_ptr<ColorRect> create(Size size, Color3 color, std::uint8_t opacity = 255);

protected:
    void draw(DrawList& out, const Affine& world, const DrawState& state) override;
};

}  // namespace eng
