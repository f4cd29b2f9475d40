#include "platform/video/SoftSpans.h"

#include <algorithm>
#include <cstddef>

namespace plat::soft {

namespace {

using u8 = std::uint8_t;
using Mode = SoftStencil::Mode;

// v / 255, rounded, for v in 0..65025.
inline int div255(int v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

inline i64 clampTo(i64 v, i64 hi) { return v < 0 ? 0 : v > hi ? hi : v; }

// The texel at (s, t), 16.16 texel units relative to texel centres, clamped to the edge.
inline void sample(const Texture& tx, bool nearest, i64 s, i64 t, int out[4]) {
    s = clampTo(s, i64(tx.width - 1) << 16);
    t = clampTo(t, i64(tx.height - 1) << 16);
    const std::size_t w = std::size_t(tx.width);
    if (nearest) {
        const u8* p = tx.rgba + (std::size_t((t + 0x8000) >> 16) * w + std::size_t((s + 0x8000) >> 16)) * 4;
        for (int k = 0; k < 4; ++k) out[k] = p[k];
        return;
    }
    const std::size_t i0 = std::size_t(s >> 16), j0 = std::size_t(t >> 16);
    const int wx = int(((s & 0xffff) + 128) >> 8), wy = int(((t & 0xffff) + 128) >> 8);
    const std::size_t i1 = std::min(i0 + 1, w - 1), j1 = std::min(j0 + 1, std::size_t(tx.height) - 1);
    const u8* a = tx.rgba + (j0 * w + i0) * 4;
    const u8* b = tx.rgba + (j0 * w + i1) * 4;
    const u8* c = tx.rgba + (j1 * w + i0) * 4;
    const u8* d = tx.rgba + (j1 * w + i1) * 4;
    for (int k = 0; k < 4; ++k) {
        const int top = a[k] * (256 - wx) + b[k] * wx;
        const int bottom = c[k] * (256 - wx) + d[k] * wx;
        out[k] = (top * (256 - wy) + bottom * wy + 32768) >> 16;
    }
}

inline void blendInto(SoftBlend blend, const int src[4], u8* d) {
    switch (blend) {
        case SoftBlend::Opaque:
            for (int k = 0; k < 4; ++k) d[k] = u8(std::min(255, src[k]));
            break;
        case SoftBlend::Alpha: {
            const int keep = 255 - src[3];
            for (int k = 0; k < 4; ++k) d[k] = u8(std::min(255, src[k] + div255(d[k] * keep)));
            break;
        }
        case SoftBlend::Additive: {
            for (int k = 0; k < 3; ++k) d[k] = u8(std::min(255, src[k] + d[k]));
            d[3] = u8(std::min(255, src[3] + div255(d[3] * (255 - src[3]))));
            break;
        }
    }
}

// Every pixel on its own, from the row's plane values: the reference the fast paths match.
void generalSpan(const Shade& sh, const Target& tg, int y, int x0, int x1, const Row& row) {
    u8* d = tg.colour + (std::size_t(y) * std::size_t(tg.width) + std::size_t(x0)) * 4;
    u8* st = tg.stencil + std::size_t(y) * std::size_t(tg.width);
    const bool marking = sh.mode == Mode::Mark || sh.mode == Mode::Unmark;
    for (int x = x0; x < x1; ++x, d += 4) {
        if (sh.mode != Mode::Off && st[x] != sh.ref) continue;
        int texel[4];
        sample(sh.tex, sh.nearest, row.base[0] + i64(x) * row.step[0], row.base[1] + i64(x) * row.step[1], texel);
        if (marking) {
            if (texel[3] >= sh.leastAlpha) st[x] = sh.newStencil;
            continue;
        }
        int src[4];
        if (sh.colour == Colour::White) {
            for (int k = 0; k < 4; ++k) src[k] = texel[k];
        } else if (sh.colour == Colour::Uniform) {
            for (int k = 0; k < 4; ++k) src[k] = div255(texel[k] * sh.uniform[k]);
        } else {
            for (int k = 0; k < 4; ++k) {
                const i64 c = (row.base[2 + k] + i64(x) * row.step[2 + k] + 0x8000) >> 16;
                src[k] = div255(texel[k] * int(clampTo(c, 255)));
            }
        }
        blendInto(sh.blend, src, d);
    }
}

}  // namespace

void drawSpan(const Shade& shade, const Target& target, int y, int x0, int x1, const Row& row, bool generalOnly) {
    (void)generalOnly;
    generalSpan(shade, target, y, x0, x1, row);
}

}  // namespace plat::soft
