/*
 * Turns a texture into one textured quad in the draw list. Each way of setting a picture ends in
 * setTexture, which also fixes the content size that draw later uses for the quad's corners.
 */
#include "engine/core/Sprite.h"

#include "engine/core/Engine.h"

namespace eng {

Sprite::Sprite() { setAnchor({0.5f, 0.5f}); }

std::shared_ptr<Sprite> Sprite::create(const std::string& picture) {
    auto s = Node::make<Sprite>();
    s->setPicture(picture);
    return s;
}

std::shared_ptr<Sprite> Sprite::withTexture(TexturePtr texture) {
    auto s = Node::make<Sprite>();
    s->setTexture(std::move(texture));
    return s;
}

void Sprite::setTexture(TexturePtr texture) {
    texture_ = std::move(texture);
    // A null texture resets the size to zero, so no stale size from the previous picture remains.
    setContentSize(texture_ ? Size{static_cast<float>(texture_->width()), static_cast<float>(texture_->height())}
                            : Size{});
}

void Sprite::setPicture(const std::string& picture) {
    Engine* e = Engine::current();
    setTexture(e ? e->textures.get(picture) : nullptr);
}

void Sprite::draw(DrawList& out, const Affine& world, const DrawState& state) {
    if (!texture_ || texture_->pending() || state.opacity == 0) return;
    const Size s = contentSize();
    const std::uint8_t a = state.opacity;
    // Colour is multiplied by opacity up front: a channel of 100 at opacity 128 gives 100 * 128 /
    // 255 = 50, rounded down.
    const Color4 c{static_cast<std::uint8_t>(state.color.r * a / 255), static_cast<std::uint8_t>(state.color.g * a / 255),
                   static_cast<std::uint8_t>(state.color.b * a / 255), a};
    // Flipping swaps only the texture coordinates; the corners stay put, so position and size
    // don't change.
    const float u0 = flipX_ ? 1.0f : 0.0f, u1 = flipX_ ? 0.0f : 1.0f;
    const Vec2 p0 = world.apply({0, 0}), p1 = world.apply({s.width, 0}), p2 = world.apply({0, s.height}),
               p3 = world.apply({s.width, s.height});
    // Texture rows run top to bottom, so v = 1 is the picture's bottom edge.
    const Vertex v[4] = {{p0.x, p0.y, u0, 1, c}, {p1.x, p1.y, u1, 1, c}, {p2.x, p2.y, u0, 0, c}, {p3.x, p3.y, u1, 0, c}};
    out.addQuad(texture_->handle(), blend_, v);
}

}  // namespace eng
