#pragma once
#include <string>

#include "engine/core/Node.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace eng {

// A node that shows one picture; its content size is the picture's size. A sprite whose
// picture is missing shows nothing and has size zero. Anchored at its centre.
class Sprite : public Node {
public:
    Sprite();
    // Loads the picture through the engine's texture cache.
    [[nodiscard]] static std::shared_ptr<Sprite> create(const std::string& picture);
    [[nodiscard]] static std::shared_ptr<Sprite> withTexture(TexturePtr texture);

    void setTexture(TexturePtr texture);
    // Replaces the picture by one loaded by name (frame animations, changed looks).
    void setPicture(const std::string& picture);
    [[nodiscard]] const TexturePtr& texture() const { return texture_; }
    // Name of the picture shown, empty when none.
    [[nodiscard]] std::string pictureName() const { return texture_ ? texture_->name() : std::string(); }

    void setFlippedX(bool f) { flipX_ = f; }
    [[nodiscard]] bool flippedX() const { return flipX_; }
    void setBlend(BlendMode b) { blend_ = b; }

protected:
    void draw(DrawList& out, const Affine& world, const DrawState& state) override;

private:
    TexturePtr texture_;
    bool flipX_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace eng
