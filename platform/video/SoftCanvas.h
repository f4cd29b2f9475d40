#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "platform/video/PixelRect.h"

namespace plat {

// Where the texels of a picture's row that are not all zero lie: [first, end); none when equal.
struct TexelSpan {
    int first = 0, end = 0;
};

// Where a picture's texels that are not all zero lie (findTexelSpans). With them, blending quads
// skip the pixels whose samples can only be zero, which would leave those pixels as they are.
struct TexelsInUse {
    std::vector<TexelSpan> rows;  // one per row, or empty: not known
    TexelSpan columns, rowRange;  // the columns and the rows that hold them all (none: none is)
};

// A picture to sample: premultiplied RGBA, 8 bits each, top row first (v = 0 is its top edge).
struct SoftTexture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    TexelsInUse inUse;
};

// Fills t.inUse from its texels.
void findTexelSpans(SoftTexture& t);

enum class SoftBlend : std::uint8_t { Alpha, Additive, Opaque };

// What a quad does with the stencil (8 bits per pixel).
struct SoftStencil {
    enum class Mode : std::uint8_t { Off, Mark, Use, Unmark };
    Mode mode = Mode::Off;
    std::uint8_t ref = 0;
    float threshold = -1;  // Mark/Unmark: only texels whose alpha (0..1) is above it count
};

// A frame in memory (premultiplied RGBA, bottom row first) with an 8-bit stencil, and the
// drawing of textured quads into it, giving the pictures the GL renderer gives for the same list.
//
// Quads: two triangles (0, 1, 2) and (2, 1, 3), positions in pixels, y up. A pixel is drawn when
// its centre lies inside a triangle; centres on an edge belong to the triangle on whose left or
// top side they lie, so triangles and quads sharing an edge draw each centre once. Texture
// coordinates and colours are interpolated at the pixel centre; sampling clamps to the edge
// (linear: 8-bit weights); src = texel × colour; Alpha: src + dst × (1 − src.a); Additive adds
// the colour and blends alpha like Alpha; Opaque replaces. Quads with corners that are not finite
// or lie beyond ±2^21 pixels draw nothing.
//
// Determinism: a pixel's result depends only on its coordinates, the quad, the texture and its
// previous value, never on the clip, so drawing a list clipped to pieces of the frame gives the
// same bytes as drawing it whole. Every fast path gives the bytes of the general one.
//
// Threading: fill, clearStencil, copyFrom and drawQuad write only inside their rectangle (clipped
// to the canvas) and read only the texture (and, for copyFrom, the other canvas) and that
// rectangle. They keep no state between calls, so calls with disjoint rectangles may run on
// different threads at once. resize() must not run alongside anything.
class SoftCanvas {
public:
    // In its own memory; contents undefined afterwards. `topRowFirst`: rows lie in memory as in
    // a window's surface, so that copies between the two run through both in the same direction.
    void resize(int width, int height, bool topRowFirst = false);
    [[nodiscard]] bool topRowFirst() const { return stride_ < 0; }
    // Draws into memory it does not own (a window's surface), `pitch` bytes a row, its top row
    // first, until the next resize() or useMemory(); contents as they are there. The stencil
    // stays the canvas's own.
    void useMemory(std::uint8_t* top, int width, int height, std::ptrdiff_t pitch);
    // Blue first: the red and blue bytes of each pixel trade places (the layout of most window
    // surfaces). Colours given to fill() and drawQuad() are swapped to match; textures must be
    // stored the same way. Default off.
    void setBlueFirst(bool on) { blueFirst_ = on; }
    [[nodiscard]] bool blueFirst() const { return blueFirst_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    // 4 * width bytes RGBA (BGRA when blue first); y = 0 is the BOTTOM row.
    [[nodiscard]] const std::uint8_t* row(int y) const { return base_ + rowOffset(y); }
    void fill(const PixelRect& r, eng::Color4 c);  // colour only, clipped to the canvas
    void clearStencil(const PixelRect& r);         // stencil to 0
    // The colour of `other` (of the same size) in r.
    void copyFrom(const SoftCanvas& other, const PixelRect& r);
    // Draws the quad, touching only pixels inside clip ∩ canvas. A null texture is solid white.
    void drawQuad(const eng::Vertex (&v)[4], const SoftTexture* texture, bool nearest, SoftBlend blend,
                  const SoftStencil& stencil, const PixelRect& clip);

private:
    friend struct SoftCanvasProbe;  // tests: forcing the general path

    [[nodiscard]] std::ptrdiff_t rowOffset(int y) const { return std::ptrdiff_t(y) * stride_; }
    [[nodiscard]] PixelRect clipped(const PixelRect& r) const;

    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> colour_;  // its own memory
    std::uint8_t* base_ = nullptr;      // the bottom row, in colour_ or elsewhere
    std::ptrdiff_t stride_ = 0;         // from a row to the one above
    bool blueFirst_ = false;
    std::vector<std::uint8_t> stencil_;
    bool generalOnly_ = false;  // every quad through the general path (tests compare the two)
};

}  // namespace plat
