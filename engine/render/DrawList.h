#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"

namespace eng {

// One corner of a textured quad, in design units, with premultiplied colour.
struct Vertex {
    float x, y;
    float u, v;
    Color4 color;
};

enum class BlendMode : std::uint8_t {
    Alpha,     // premultiplied "over"
    Additive,  // premultiplied source added onto the frame
};

// What the scene tree asks the renderer to do, in draw order. The renderer batches
// neighbouring quads of the same texture and blend mode into one draw call.
struct DrawCommand {
    enum class Kind : std::uint8_t {
        Quad,          // four vertices: bottom-left, bottom-right, top-left, top-right
        StencilBegin,  // following quads write the stencil (alpha > threshold), not the colour
        StencilUse,    // following quads draw only where the stencil is set
        StencilEnd,    // stop clipping
    };
    Kind kind = Kind::Quad;
    BlendMode blend = BlendMode::Alpha;
    std::uint32_t texture = 0;  // 0 draws untextured (solid colour)
    float alphaThreshold = 0.0f;
    Vertex v[4]{};
};

class DrawList {
public:
    void clear() { commands_.clear(); }
    void addQuad(std::uint32_t texture, BlendMode blend, const Vertex (&v)[4]) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Quad;
        c.texture = texture;
        c.blend = blend;
        for (int i = 0; i < 4; ++i) c.v[i] = v[i];
        commands_.push_back(c);
    }
    void addMarker(DrawCommand::Kind kind, float threshold = 0.0f) {
        DrawCommand c;
        c.kind = kind;
        c.alphaThreshold = threshold;
        commands_.push_back(c);
    }
    [[nodiscard]] const std::vector<DrawCommand>& commands() const { return commands_; }
    [[nodiscard]] std::size_t size() const { return commands_.size(); }

private:
    std::vector<DrawCommand> commands_;
};

}  // namespace eng
