#pragma once
// The per-pixel work of SoftCanvas: one row span of a triangle at a time.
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
};

// A row's attributes at the centre of its pixel 0, and their step per pixel: the value at pixel x
// is base + x · step, the same whatever part of the row is drawn.
struct Row {
    i64 base[kAttrs];
    i64 step[kAttrs];
};

struct Target {
    std::uint8_t* colour;   // bottom row first, 4 bytes a pixel
    std::uint8_t* stencil;  // one byte a pixel
    int width;
};

// Draws the pixels [x0, x1) of row y. `generalOnly` skips the fast paths (which give the same bytes).
void drawSpan(const Shade& shade, const Target& target, int y, int x0, int x1, const Row& row, bool generalOnly);

}  // namespace plat::soft
