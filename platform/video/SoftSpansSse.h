#pragma once
// SSE2 spans of the CPU canvas: four pixels at a time, with the arithmetic of SoftPixels.h (so
// the same bytes as the plain form), texel positions found for the four at once.
#ifdef __SSE2__
#include <algorithm>
#include <cstddef>

#include "platform/video/SoftPixels.h"
#include "platform/video/SoftSpans.h"

namespace plat::soft::sse {

SOFT_INLINE __m128i k32(int v) { return _mm_set1_epi32(v); }

// Each lane clamped to 0..hi.
SOFT_INLINE __m128i clampLanes(__m128i v, __m128i hi) {
    v = _mm_andnot_si128(_mm_srai_epi32(v, 31), v);
    const __m128i over = _mm_cmpgt_epi32(v, hi);
    return _mm_or_si128(_mm_and_si128(over, hi), _mm_andnot_si128(over, v));
}

// The pairs (256 − w, w) of 16-bit weights, w the rounded 8-bit fraction of each 16.16 lane.
SOFT_INLINE __m128i weightPairs(__m128i v) {
    const __m128i w = _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(v, k32(0xffff)), k32(128)), 8);
    return _mm_or_si128(_mm_sub_epi32(k32(256), w), _mm_slli_epi32(w, 16));
}

// lerp8 of (16-bit pairs · weight pairs) sums, per 32-bit lane.
SOFT_INLINE __m128i lerpPairs(__m128i pairs, __m128i weights) {
    return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), k32(128)), 8);
}

// The bilinear texel at p (right: 0 or 4 bytes to the next texel, down: 0 or a row), four
// channels in 32-bit lanes: along the rows, then between them, as ScalarOps::bilinear.
SOFT_INLINE __m128i bilinear(const u8* p, int right, int down, __m128i wx, __m128i wy) {
    const __m128i z = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi8(SseOps::load32(p), SseOps::load32(p + right)), z);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_unpacklo_epi8(SseOps::load32(p + down), SseOps::load32(p + down + right)), z);
    const __m128i h = _mm_or_si128(lerpPairs(top, wx), _mm_slli_epi32(lerpPairs(bottom, wx), 16));
    return lerpPairs(h, wy);
}

// Draws the first multiple of four pixels of [x0, x1) and returns where it stopped (x0 when the
// span does not suit: colours that vary, very large textures, positions beyond 31 bits).
template <bool Nearest, SoftBlend B, Colour C, bool Use, bool RowT>
int sampledQuads(const Shade& sh, const Target& tg, int y, int x0, int x1, const Row& row) {
    const Texture& tx = sh.tex;
    const int n4 = (x1 - x0) & ~3;
    if (C == Colour::Varying || n4 == 0 || tx.width > 16383 || tx.height > 16383) return x0;
    const i64 ds = row.step[0], dt = row.step[1];
    const i64 s0 = row.base[0] + i64(x0) * ds, t0 = row.base[1] + i64(x0) * dt;
    const i64 s1 = row.base[0] + i64(x1 - 1) * ds, t1 = row.base[1] + i64(x1 - 1) * dt;
    constexpr i64 kLimit = i64(1) << 30;
    for (const i64 v : {s0, t0, s1, t1})
        if (v < -kLimit || v > kLimit) return x0;
    if (ds < -kLimit / 4 || ds > kLimit / 4 || dt < -kLimit / 4 || dt > kLimit / 4) return x0;

    const __m128i z = _mm_setzero_si128();
    __m128i s = _mm_set_epi32(int(s0 + 3 * ds), int(s0 + 2 * ds), int(s0 + ds), int(s0));
    __m128i t = _mm_set_epi32(int(t0 + 3 * dt), int(t0 + 2 * dt), int(t0 + dt), int(t0));
    const __m128i s4 = k32(int(4 * ds)), t4 = k32(int(4 * dt));
    const __m128i sMax = k32((tx.width - 1) << 16), tMax = k32((tx.height - 1) << 16);
    const __m128i width = k32(tx.width), lastColumn = k32(tx.width - 1), lastRow = k32(tx.height - 1);
    const __m128i rowBytes = k32(tx.width * 4);
    const __m128i tint = _mm_set_epi16(short(sh.uniform[3]), short(sh.uniform[2]), short(sh.uniform[1]), short(sh.uniform[0]),
                                       short(sh.uniform[3]), short(sh.uniform[2]), short(sh.uniform[1]), short(sh.uniform[0]));
    const __m128i ref = _mm_set1_epi8(char(sh.ref));
    u8* d = tg.colour + (std::size_t(y) * std::size_t(tg.width) + std::size_t(x0)) * 4;
    const u8* st = tg.stencil + std::size_t(y) * std::size_t(tg.width) + std::size_t(x0);

    // Rows along which t stays put: its texel row, step down and weights once.
    __m128i rowOffset = z, down = z, wy = z;
    const auto rowsOf = [&](__m128i tc, __m128i& offset, __m128i& step, __m128i& weights) {
        const __m128i j = Nearest ? _mm_srli_epi32(_mm_add_epi32(tc, k32(0x8000)), 16) : _mm_srli_epi32(tc, 16);
        offset = _mm_madd_epi16(j, width);  // j · width: both below 2^15
        step = _mm_and_si128(_mm_cmpgt_epi32(lastRow, j), rowBytes);
        weights = weightPairs(tc);
    };
    if constexpr (RowT) rowsOf(clampLanes(t, tMax), rowOffset, down, wy);

    // In batches: the texel positions and weights of a batch first, for all its pixels at once,
    // then the texels and the blend; the two halves keep their dependency chains short.
    constexpr int kBatch = 64;
    alignas(16) std::int32_t offset[kBatch], right[kBatch], below[kBatch], wxs[kBatch], wys[kBatch];
    for (int done = 0; done < n4; done += kBatch) {
        const int count = std::min(kBatch, n4 - done);
        for (int i = 0; i < count; i += 4) {
            const __m128i sc = clampLanes(s, sMax);
            if constexpr (!RowT) rowsOf(clampLanes(t, tMax), rowOffset, down, wy);
            const __m128i col = Nearest ? _mm_srli_epi32(_mm_add_epi32(sc, k32(0x8000)), 16) : _mm_srli_epi32(sc, 16);
            _mm_store_si128(reinterpret_cast<__m128i*>(offset + i), _mm_slli_epi32(_mm_add_epi32(rowOffset, col), 2));
            if constexpr (!Nearest) {
                _mm_store_si128(reinterpret_cast<__m128i*>(right + i), _mm_and_si128(_mm_cmpgt_epi32(lastColumn, col), k32(4)));
                _mm_store_si128(reinterpret_cast<__m128i*>(wxs + i), weightPairs(sc));
                if constexpr (!RowT) {
                    _mm_store_si128(reinterpret_cast<__m128i*>(below + i), down);
                    _mm_store_si128(reinterpret_cast<__m128i*>(wys + i), wy);
                }
            }
            s = _mm_add_epi32(s, s4);
            t = _mm_add_epi32(t, t4);
        }
        for (int i = 0; i < count; i += 4, d += 16, st += 4) {
            __m128i keep = z;  // Use: the pixels whose stencil differs, all ones
            if constexpr (Use) {
                const __m128i m = _mm_cmpeq_epi8(SseOps::load32(st), ref);
                if ((_mm_movemask_epi8(m) & 0xf) == 0) continue;  // none of the four is drawn
                keep = _mm_unpacklo_epi16(_mm_unpacklo_epi8(m, m), _mm_unpacklo_epi8(m, m));
                keep = _mm_xor_si128(keep, _mm_set1_epi32(-1));
            }
            __m128i lo, hi;  // pixels 0, 1 and 2, 3 in 16-bit channels
            if constexpr (Nearest) {
                const __m128i a = _mm_unpacklo_epi32(SseOps::load32(tx.rgba + offset[i]), SseOps::load32(tx.rgba + offset[i + 1]));
                const __m128i b = _mm_unpacklo_epi32(SseOps::load32(tx.rgba + offset[i + 2]), SseOps::load32(tx.rgba + offset[i + 3]));
                const __m128i texels = _mm_unpacklo_epi64(a, b);
                lo = _mm_unpacklo_epi8(texels, z);
                hi = _mm_unpackhi_epi8(texels, z);
            } else {
                __m128i p[4];
                if constexpr (RowT) {
                    // The step down and the weight between the rows are the row's own.
                    const int step = _mm_cvtsi128_si32(down);
                    for (int k = 0; k < 4; ++k) p[k] = bilinear(tx.rgba + offset[i + k], right[i + k], step, _mm_set1_epi32(wxs[i + k]), wy);
                } else {
                    for (int k = 0; k < 4; ++k)
                        p[k] = bilinear(tx.rgba + offset[i + k], right[i + k], below[i + k], _mm_set1_epi32(wxs[i + k]), _mm_set1_epi32(wys[i + k]));
                }
                lo = _mm_packs_epi32(p[0], p[1]);
                hi = _mm_packs_epi32(p[2], p[3]);
            }
            if constexpr (C == Colour::Uniform) lo = SseOps::modulate(lo, tint), hi = SseOps::modulate(hi, tint);
            __m128i dst = z;
            if constexpr (B != SoftBlend::Opaque || Use) dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            if constexpr (B != SoftBlend::Opaque) {
                lo = SseOps::over<B>(lo, _mm_unpacklo_epi8(dst, z));
                hi = SseOps::over<B>(hi, _mm_unpackhi_epi8(dst, z));
            }
            __m128i out = _mm_packus_epi16(lo, hi);
            if constexpr (Use) out = _mm_or_si128(_mm_andnot_si128(keep, out), _mm_and_si128(keep, dst));  // they keep their colour
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
        }
    }
    return x0 + n4;
}

}  // namespace plat::soft::sse
#endif
