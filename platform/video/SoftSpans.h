#pragma once
// The per-pixel work of SoftCanvas: one row span of a triangle at a time.
#include <cstddef>
#include <cstdint>

#include "platform/video/SoftCanvas.h"

namespace plat::soft {

using i64 = std::int64_t;

// Interpolated values are 16.16 fixed point.
constexpr double kOne = 65536.0;
// s, t (texel units, s = u·W − 0.5), then r, g, b, a (0..255).
constexpr int kAttrs = 6;

struct Texture {
    const std::uint8_t* rgba = nullptr;  // top row first
    int width = 1, height = 1;
    const TexelSpan* rows = nullptr;     // per row, or null: not known
};

enum class Colour : std::uint8_t { White, Uniform, Varying };

// How the fragments of a quad are made and written.
struct Shade {
    Texture tex;
    bool nearest = true;
    SoftBlend blend = SoftBlend::Alpha;
    SoftStencil::Mode mode = SoftStencil::Mode::Off;
    std::uint8_t ref = 0;
    std::uint8_t newStencil = 0;  // Mark / Unmark: the value written
    int leastAlpha = 0;           // Mark / Unmark: the least texel alpha that counts
    Colour colour = Colour::White;
    std::uint8_t uniform[4] = {255, 255, 255, 255};
    // A pixel whose sample is zero stays as it is (alpha or additive blends, no stencil marking),
    // so spans may leave out the pixels that sample only all-zero texels.
    bool skipsZeros = false;
};

// A row's attributes at the centre of its pixel 0, and their step per pixel: the value at pixel x
// is base + x · step, the same whatever part of the row is drawn.
// Left unset when made (a queue of them is made for every quad): whoever fills one sets what it reads.
struct Row {
    i64 base[kAttrs];
    i64 step[kAttrs];
    double perStepS;  // 1 / |step[0]| (0 where s does not change), found once per quad
};

struct Target {
    std::uint8_t* colour;   // the bottom row, 4 bytes a pixel
    std::uint8_t* stencil;  // one byte a pixel, width a row, bottom row first
    int width;
    std::ptrdiff_t stride;  // colour bytes from a row to the one above
    int clipX1;             // pixels from here on in a row are another pass's: not even rewritten
};

struct Span;

// The span functions chosen for a quad, once.
struct SpanPlan {
    using Sampled = void (*)(const Shade&, const Target&, int y, int x0, int x1, const Row&);
    using Exact = void (*)(const Shade&, std::uint8_t* d, int n, const std::uint8_t* src, int dir);
    Sampled general = nullptr;  // any row
    Sampled rowT = nullptr;     // rows along which t does not change
    Exact exact = nullptr;      // rows whose texels fall one to one on the pixels; none: never
    // Draws the spans of at most eight pixels from `from` on, in order, up to the first one it
    // leaves to the others, and returns where that is (count: none). None: never.
    using Shorts = int (*)(const Shade&, const Target&, const Span* spans, int from, int count);
    Shorts shortSpans = nullptr;
};
// Lets the AVX2 forms run where the processor has them (the default), or not: tests on such a
// processor then check the SSE2 forms. Quads planned afterwards follow it.
void allowAvx2(bool on);

// `generalOnly`: the plain general path for every row (the reference the fast paths match).
[[nodiscard]] SpanPlan planSpans(const Shade& shade, bool generalOnly);

// The pixels [x0, x1) of row y, waiting to be drawn.
struct Span {
    int y, x0, x1;
    Row row;
};
// Draws the spans in order. Each one's pixels are first narrowed to those that can show, for all
// of them at once: the rows' work then overlaps, where row after row would wait on each other.
// `wideOnly`: only spans of more than eight pixels are narrowed (the others, already narrowed
// otherwise, cost one group of eight however many of their pixels show).
void drawSpans(const Shade& shade, const SpanPlan& plan, const Target& target, Span* spans, int count, bool wideOnly = false);

}  // namespace plat::soft
