#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Size.h"
#include "engine/render/DrawList.h"
#include "platform/files/Picture.h"

namespace plat {

struct FrameStats {
    int drawCalls = 0;
    int quads = 0;
};

// Draws an eng::DrawList with OpenGL 2.1 shaders into the current context's viewport.
//
// - The design area (0..width × 0..height, y up) fills the whole viewport (exact fit).
// - Quads are drawn in list order; neighbours with the same texture and blend mode go out
//   in one draw call. Texture 0 is a solid colour.
// - Colours are premultiplied, like the texels: Alpha blends (1, 1 - srcAlpha), Additive (1, 1).
// - Clipping: StencilBegin(threshold) makes the following quads mark the stencil where their
//   texel alpha is above the threshold (colour untouched), StencilUse draws the following quads
//   only inside the marked area, StencilEnd removes that area again. Clips nest: an inner clip
//   draws only where it and every outer clip overlap. Unbalanced markers are ignored.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and makes the buffers; needs a current GL context.
    bool init(std::string* error = nullptr);
    [[nodiscard]] bool ready() const { return program_ != 0; }

    void setDesignSize(eng::Size s) { design_ = s; }
    void setClearColor(eng::Color4 c) { clear_ = c; }

    // Clears the viewport (pixels) and draws the list.
    void render(const eng::DrawList& list, int viewportWidth, int viewportHeight);
    [[nodiscard]] const FrameStats& lastFrame() const { return stats_; }

    // The pixels drawn so far this frame (call before swapping), top row first, opaque.
    [[nodiscard]] static Picture readFrame(int width, int height);

private:
    struct Clip {
        float threshold = 0;
        bool inUse = false;  // false while the mask is being marked
        std::vector<eng::DrawCommand> mask;
    };

    void addQuad(const eng::DrawCommand& c);
    void flush();
    void applyClipState();
    void beginClip(float threshold);
    void useClip();
    void endClip();
    void setThreshold(float t);
    void setBlend(eng::BlendMode b);

    eng::Size design_{960, 640};
    eng::Color4 clear_{0, 0, 0, 255};
    std::uint32_t program_ = 0;
    std::uint32_t vertexBuffer_ = 0;
    std::uint32_t indexBuffer_ = 0;
    std::uint32_t whiteTexture_ = 0;
    int locScale_ = -1, locTexture_ = -1, locThreshold_ = -1;
    int locPos_ = -1, locUv_ = -1, locColor_ = -1;

    std::vector<eng::Vertex> batch_;
    std::uint32_t batchTexture_ = 0;
    eng::BlendMode batchBlend_ = eng::BlendMode::Alpha;
    std::optional<eng::BlendMode> glBlend_;
    float threshold_ = -1;
    std::vector<Clip> clips_;
    int ignoredClips_ = 0;
    FrameStats stats_;
};

}  // namespace plat
