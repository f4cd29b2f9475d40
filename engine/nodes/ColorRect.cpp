/*
 * Draws its content size as one quad in a single colour, placing the corners by the world
 * transform and skipping rectangles that are empty or fully transparent.
 */
#include "engine/nodes/ColorRect.h"

#include "engine/render/DrawList.h"

namespace eng {

std::shared_ptr<ColorRect> ColorRect::create(Size size, Color3 color, std::uint8_t opacity) {
    auto r = Node::make<ColorRect>();
    r->setContentSize(size);
    r->setColor(color);
    r->setOpacity(opacity);
    return r;
}

void ColorRect::draw(DrawList& out, const Affine& world, const DrawState& state) {
    const Size s = contentSize();
    if (state.opacity == 0 || s.width <= 0 || s.height <= 0) return;
    const std::uint8_t a = state.opacity;
    // The colour is premultiplied by the opacity: red 200 at opacity 128 becomes 200 * 128 / 255 =
    // 100, rounded down.
    const Color4 c{static_cast<std::uint8_t>(state.color.r * a / 255), static_cast<std::uint8_t>(state.color.g * a / 255),
                   static_cast<std::uint8_t>(state.color.b * a / 255), a};
    const Vec2 p0 = world.apply({0, 0}), p1 = world.apply({s.width, 0}), p2 = world.apply({0, s.height}),
               p3 = world.apply({s.width, s.height});
    const Vertex v[4] = {{p0.x, p0.y, 0, 1, c}, {p1.x, p1.y, 1, 1, c}, {p2.x, p2.y, 0, 0, c}, {p3.x, p3.y, 1, 0, c}};
    out.addQuad(0, BlendMode::Alpha, v);
}

}  // namespace eng
