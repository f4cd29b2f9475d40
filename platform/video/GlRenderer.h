#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Size.h"
#include "engine/render/DrawList.h"
#include "platform/files/Picture.h"
#include "platform/video/BackdropPlan.h"
#include "platform/video/DamageTracker.h"
#include "platform/video/FrameRenderer.h"
#include "platform/video/GlTextures.h"
#include "platform/video/PixelRect.h"

namespace plat {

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
// - Damage tracking: the frame is kept between frames, in a framebuffer of the renderer's own
//   (Target::Offscreen) or in the window's back buffer when the window never swaps it away
//   (Target::BackBuffer, shown by copying regions). Each frame's list is compared with the
//   previous one; only the few rectangles where a quad appeared, went, moved or changed (or where
//   its texture got new pixels) are cleared and drawn again, from the whole list clipped to them,
//   so the kept frame equals a full redraw pixel for pixel. A frame with no change draws nothing,
//   and needsPresent() stays false. A change of size, design size or clear colour, invalidate(),
//   or a large change redraws everything. In the back buffer the first frame and the first one
//   after a change of size are shown by a swap (showsRegions() is false for them). With setFullRedraw(true) every frame is drawn whole;
//   without framebuffer objects, Offscreen draws whole into the back buffer.
// - Backdrop: once the leading quads of the list (up to the first clip marker) have stayed the
//   same for a few drawn frames, they are drawn alone into a texture of their own, and a redrawn
//   rectangle copies it (texel for pixel, the same picture) in their place, so the pictures
//   under an animation are not blended again every frame. Any change among them drops it, and
//   so does a burst of new textures (a scene loading), to free its memory then.
// - A frame is drawn into its target in one go: a new backdrop is finished before it, and a
//   whole frame copies the backdrop as a quad, not by a blit. A rasteriser that draws on threads
//   while it is fed (llvmpipe) otherwise keeps a second batch aside, with the textures it sampled.
// - Quads that draw nothing (fully transparent, outside the viewport or the redrawn rectangle,
//   or under a later opaque quad) are skipped; opaque quads are drawn without blending; quads
//   whose texels lie one to one on the pixel grid are sampled nearest (the same picture, cheaper).
class GlRenderer final : public FrameRenderer {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and makes the buffers; needs a current GL context.
    bool init(std::string* error = nullptr);
    [[nodiscard]] bool ready() const { return program_ != 0; }

    void setDesignSize(eng::Size s) override { design_ = s; }
    void setClearColor(eng::Color4 c) { clear_ = c; }

    enum class Target { Offscreen, BackBuffer };
    void setTarget(Target t);
    // Every frame drawn whole, the way without damage tracking (for comparison).
    void setFullRedraw(bool on) override;
    [[nodiscard]] bool fullRedraw() const { return fullRedraw_; }
    // The next frame is drawn whole (the window was exposed, resized, or its contents lost).
    void invalidate() override { frame_.invalidate(); }

    // Brings the frame (a viewport of that many pixels) up to date with the list.
    void render(const eng::DrawList& list, int viewportWidth, int viewportHeight) override;
    [[nodiscard]] const FrameStats& lastFrame() const override { return stats_; }

    // Whether the frame changed since it was last presented.
    [[nodiscard]] bool needsPresent() const override { return unpresented_; }
    // By region copies where the window has them, else present() and a swap.
    void show(GameWindow& window) override;
    // Whether the frame is shown by copying changed regions of the back buffer (takeChanged()),
    // rather than by present() and a swap. Not after a change of size: the window system gives
    // the back buffer its new size only at a swap, and a region copy must not reach beyond it.
    [[nodiscard]] bool showsRegions() const {
        return target_ == Target::BackBuffer && !fullRedraw_ && viewWidth_ == swappedWidth_ && viewHeight_ == swappedHeight_;
    }
    // Offscreen: copies the frame to the window's back buffer. Either way, swap the window next;
    // in the back buffer the next frame is then drawn whole, as a swap leaves it undefined.
    void present();
    // BackBuffer: the rectangles drawn since the last call, to be copied to the screen.
    [[nodiscard]] std::vector<PixelRect> takeChanged();

    // The frame as drawn so far, top row first, opaque.
    [[nodiscard]] Picture readFrame() const override;

private:
    struct Clip {
        float threshold = 0;
        bool inUse = false;  // false while the mask is being marked
        std::vector<eng::DrawCommand> mask;
    };

    bool ensureTarget(int width, int height);
    void releaseTarget();
    void prepareDrawing();
    void finishDrawing();
    void drawPass(const std::vector<eng::DrawCommand>& list, const PixelRect* rect);
    void updateBackdrop(const std::vector<eng::DrawCommand>& list);
    void makeBackdrop(const std::vector<eng::DrawCommand>& list, std::size_t count);
    void dropBackdrop();
    void copyBackdrop(const PixelRect* rect);
    void addQuad(const eng::DrawCommand& c, QuadBlend blend, bool nearest);
    void flush();
    void applyClipState();
    void beginClip(float threshold);
    void useClip();
    void endClip();
    void setThreshold(float t);
    void setBlend(QuadBlend b);

    eng::Size design_{960, 640};
    eng::Color4 clear_{0, 0, 0, 255};
    std::uint32_t program_ = 0;
    std::uint32_t vertexBuffer_ = 0;
    std::uint32_t indexBuffer_ = 0;
    std::uint32_t whiteTexture_ = 0;
    int locScale_ = -1, locTexture_ = -1, locThreshold_ = -1;
    int locPos_ = -1, locUv_ = -1, locColor_ = -1;

    // The kept frame: a framebuffer object with colour and depth-stencil renderbuffers.
    bool targetSupported_ = false;
    Target target_ = Target::Offscreen;
    bool fullRedraw_ = false;
    std::uint32_t framebuffer_ = 0, colorBuffer_ = 0, depthStencilBuffer_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;

    // The backdrop: the first commands of the list (backdrop_.commands()) drawn alone, over the
    // clear colour, kept in a framebuffer of its own while they stay the same.
    std::uint32_t backdropFramebuffer_ = 0, backdropTexture_ = 0;
    BackdropPlan backdrop_;

    // Where this frame differs from the kept one, and how each command is drawn.
    DamageTracker frame_;
    bool unpresented_ = false;
    std::vector<PixelRect> changed_;  // drawn and not yet taken (BackBuffer)
    int swappedWidth_ = 0, swappedHeight_ = 0;  // the viewport at the last present() (BackBuffer)
    int viewWidth_ = 0, viewHeight_ = 0;

    std::vector<eng::Vertex> batch_;
    std::uint32_t batchTexture_ = 0;
    QuadBlend batchBlend_ = QuadBlend::Alpha;
    bool batchNearest_ = false;
    std::optional<QuadBlend> glBlend_;
    float threshold_ = -1;
    std::vector<Clip> clips_;
    int ignoredClips_ = 0;
    FrameStats stats_;
};

}  // namespace plat
