#pragma once
#include <algorithm>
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

// Commands are kept in groups by global z: a subtree with its own global z is drawn after
// (or, when negative, before) everything of a lower one, whatever its place in the tree.
class DrawList {
public:
    void clear() {
        groups_.resize(1);
        groups_[0].commands.clear();
        current_ = 0;
        merged_.clear();
        mergedValid_ = false;
    }
    void addQuad(std::uint32_t texture, BlendMode blend, const Vertex (&v)[4]) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Quad;
        c.texture = texture;
        c.blend = blend;
        for (int i = 0; i < 4; ++i) c.v[i] = v[i];
        push(c);
    }
    void addMarker(DrawCommand::Kind kind, float threshold = 0.0f) {
        DrawCommand c;
        c.kind = kind;
        c.alphaThreshold = threshold;
        push(c);
    }
    // Commands from here on belong to global z `z` until the matching leaveGlobalZ().
    // Returns the group to return to.
    std::size_t enterGlobalZ(float z) {
        const std::size_t previous = current_;
        std::size_t i = 0;
        while (i < groups_.size() && groups_[i].z != z) ++i;
        if (i == groups_.size()) groups_.push_back({z, {}});
        current_ = i;
        return previous;
    }
    void leaveGlobalZ(std::size_t previous) { current_ = previous; }
    [[nodiscard]] float currentGlobalZ() const { return groups_[current_].z; }

    // Every command in drawing order.
    [[nodiscard]] const std::vector<DrawCommand>& commands() const {
        if (groups_.size() == 1) return groups_[0].commands;
        if (!mergedValid_) {
            std::vector<const Group*> order;
            for (const auto& g : groups_) order.push_back(&g);
            std::stable_sort(order.begin(), order.end(), [](const Group* a, const Group* b) { return a->z < b->z; });
            merged_.clear();
            for (const Group* g : order) merged_.insert(merged_.end(), g->commands.begin(), g->commands.end());
            mergedValid_ = true;
        }
        return merged_;
    }
    [[nodiscard]] std::size_t size() const { return commands().size(); }

private:
    struct Group {
        float z = 0;
        std::vector<DrawCommand> commands;
    };
    void push(const DrawCommand& c) {
        groups_[current_].commands.push_back(c);
        mergedValid_ = false;
    }

    std::vector<Group> groups_{Group{}};
    std::size_t current_ = 0;
    mutable std::vector<DrawCommand> merged_;
    mutable bool mergedValid_ = false;
};

}  // namespace eng
