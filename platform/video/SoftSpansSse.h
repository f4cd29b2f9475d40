#pragma once
// SSE2 spans of the CPU canvas: four pixels at a time (eight with AVX2, chosen at run time),
// with the arithmetic of SoftPixels.h (so the same bytes as the plain form), texel positions
// found for a batch at once.
#ifdef __SSE2__
#include <immintrin.h>

#include <algorithm>
#include <atomic>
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

SOFT_INLINE __m128i load64(const u8* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

// A texel and the one to its right (8 bytes), or the texel twice when the texture is one wide.
template <bool Pairs>
SOFT_INLINE __m128i texelPair(const u8* p) {
    if constexpr (Pairs) return load64(p);
    const __m128i a = SseOps::load32(p);
    return _mm_unpacklo_epi32(a, a);
}

// Four 32-bit weights w as 16-bit channels: (w0 × 4, w1 × 4) and (w2 × 4, w3 × 4).
SOFT_INLINE void spreadWeights(__m128i w, __m128i& lo, __m128i& hi) {
    const __m128i w16 = _mm_packs_epi32(w, w);
    const __m128i pairs = _mm_unpacklo_epi16(w16, w16);
    lo = _mm_unpacklo_epi32(pairs, pairs);
    hi = _mm_unpackhi_epi32(pairs, pairs);
}

// lerp8 of 16-bit channels: a·(256 − w) + b·w + 128 is at most 255·256 + 128, within 16 bits.
SOFT_INLINE __m128i lerp16(__m128i a, __m128i b, __m128i w) {
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(_mm_set1_epi16(256), w)), _mm_mullo_epi16(b, w));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// Four pixels' texel pairs (left texel, right texel) as the left texels and the right ones.
SOFT_INLINE void splitPairs(__m128i p0, __m128i p1, __m128i p2, __m128i p3, __m128i& left, __m128i& right) {
    const __m128i a = _mm_unpacklo_epi32(p0, p1), b = _mm_unpacklo_epi32(p2, p3);
    left = _mm_unpacklo_epi64(a, b);
    right = _mm_unpackhi_epi64(a, b);
}

// The bilinear texels of four pixels from their texel pairs in the top and bottom rows, as
// ScalarOps::bilinear (along the rows, then between them): pixels 0, 1 and 2, 3 in 16-bit channels.
SOFT_INLINE void bilinear4(const __m128i top[4], const __m128i bottom[4], __m128i wx, __m128i wyLo, __m128i wyHi, __m128i& lo, __m128i& hi) {
    const __m128i z = _mm_setzero_si128();
    __m128i tl, tr, bl, br, wxLo, wxHi;
    splitPairs(top[0], top[1], top[2], top[3], tl, tr);
    splitPairs(bottom[0], bottom[1], bottom[2], bottom[3], bl, br);
    spreadWeights(wx, wxLo, wxHi);
    const __m128i topLo = lerp16(_mm_unpacklo_epi8(tl, z), _mm_unpacklo_epi8(tr, z), wxLo);
    const __m128i topHi = lerp16(_mm_unpackhi_epi8(tl, z), _mm_unpackhi_epi8(tr, z), wxHi);
    const __m128i bottomLo = lerp16(_mm_unpacklo_epi8(bl, z), _mm_unpacklo_epi8(br, z), wxLo);
    const __m128i bottomHi = lerp16(_mm_unpackhi_epi8(bl, z), _mm_unpackhi_epi8(br, z), wxHi);
    lo = lerp16(topLo, bottomLo, wyLo);
    hi = lerp16(topHi, bottomHi, wyHi);
}

// Eight pixels at a time with AVX2, from a batch's texel positions and weights (count a multiple
// of eight); the arithmetic of the four-pixel form, lane for lane. A 256-bit vector holds the
// pixels (0, 1 | 4, 5) or (2, 3 | 6, 7) in 16-bit channels, as its halves unpack.
namespace wide {
#define SOFT_AVX2 [[gnu::always_inline, gnu::target("avx2")]] inline
SOFT_AVX2 __m256i k16(short v) { return _mm256_set1_epi16(v); }
SOFT_AVX2 __m256i join(__m128i lo, __m128i hi) { return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1); }
SOFT_AVX2 __m256i lerp16(__m256i a, __m256i b, __m256i w) {
    const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(k16(256), w)), _mm256_mullo_epi16(b, w));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, k16(128)), 8);
}
SOFT_AVX2 void spreadWeights(__m256i w, __m256i& lo, __m256i& hi) {
    const __m256i w16 = _mm256_packs_epi32(w, w);
    const __m256i pairs = _mm256_unpacklo_epi16(w16, w16);
    lo = _mm256_unpacklo_epi32(pairs, pairs);
    hi = _mm256_unpackhi_epi32(pairs, pairs);
}
SOFT_AVX2 __m256i div255(__m256i v) {
    v = _mm256_add_epi16(v, k16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), 8);
}
template <SoftBlend B>
SOFT_AVX2 __m256i over(__m256i s, __m256i dst) {
    const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m256i blended = _mm256_add_epi16(s, div255(_mm256_mullo_epi16(dst, _mm256_sub_epi16(k16(255), alpha))));
    if constexpr (B == SoftBlend::Alpha) return blended;
    const __m256i alphaLanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    return _mm256_blendv_epi8(_mm256_add_epi16(s, dst), blended, alphaLanes);
}

SOFT_AVX2 __m256i load256(const u8* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
SOFT_AVX2 int laneMask(__m256i v) { return _mm256_movemask_ps(_mm256_castsi256_ps(v)); }

// The texel pairs of eight pixels read as runs of a row, where their columns run on one by one
// (c, c + 1, ... c + 7, as under an unscaled, slightly turned quad) within one row, or within
// two neighbouring rows split among the pixels: the left texels, the right ones, and the same in
// the rows below. The texels the pixel-by-pixel reads would give; false where that does not hold.
template <bool RowT>
SOFT_AVX2 bool runTexels(const u8* texels, const std::int32_t* offset, const std::int32_t* below, int step, int rowBytes, __m256i& tl,
                         __m256i& tr, __m256i& bl, __m256i& br) {
    const int o0 = offset[0];
    const __m256i run = _mm256_add_epi32(_mm256_set1_epi32(o0), _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28));
    const __m256i rel = _mm256_sub_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(offset)), run);
    const int inRow = laneMask(_mm256_cmpeq_epi32(rel, _mm256_setzero_si256()));
    int down = step;
    if constexpr (!RowT) {
        down = below[0];
        const __m256i b = _mm256_load_si256(reinterpret_cast<const __m256i*>(below));
        if (laneMask(_mm256_cmpeq_epi32(b, _mm256_set1_epi32(down))) != 0xff) return false;
    }
    int other = 0, r = 0;
    if (inRow != 0xff) {
        // The pixels past a change of row sit one row up or down, with a row below them too.
        r = _mm256_extract_epi32(rel, 7);
        if (RowT || down != rowBytes || (r != rowBytes && r != -rowBytes)) return false;
        other = laneMask(_mm256_cmpeq_epi32(rel, _mm256_set1_epi32(r)));
        if ((other | inRow) != 0xff) return false;
    }
    const u8* p = texels + o0;
    tl = load256(p), tr = load256(p + 4), bl = load256(p + down), br = load256(p + down + 4);
    if (other != 0) {
        const __m256i pick = _mm256_cmpeq_epi32(rel, _mm256_set1_epi32(r));
        const u8* q = p + r;
        tl = _mm256_blendv_epi8(tl, load256(q), pick);
        tr = _mm256_blendv_epi8(tr, load256(q + 4), pick);
        bl = _mm256_blendv_epi8(bl, load256(q + rowBytes), pick);
        br = _mm256_blendv_epi8(br, load256(q + rowBytes + 4), pick);
    }
    return true;
}

// What the groups of a batch share.
struct BatchOf {
    const u8* texels;
    const std::int32_t *offset, *below, *wxs, *wys;
    int step, rowBytes;
    __m256i rowWyLo, rowWyHi, tint;
    u8 ref;
    bool runs;  // whether texels can run on column by column (a step near one texel a pixel)
};

// The eight pixels from i on. Partial: only the lanes of `in` (all ones) are the span's, and Use
// is not set; the others keep their bytes, rewritten as they were where `rewrite`, else neither
// read nor written.
template <SoftBlend B, Colour C, bool Use, bool RowT, bool Pairs, bool Partial>
SOFT_AVX2 void group(const BatchOf& b, int i, u8* d, const u8* st, __m256i in, bool rewrite) {
    const __m256i z = _mm256_setzero_si256();
    __m256i keep = z;  // Use: the pixels whose stencil differs, all ones
    if constexpr (Use) {
        const __m128i m = _mm_cmpeq_epi8(load64(st), _mm_set1_epi8(char(b.ref)));
        if ((_mm_movemask_epi8(m) & 0xff) == 0) return;  // none of the eight is drawn
        keep = _mm256_xor_si256(_mm256_cvtepi8_epi32(m), _mm256_set1_epi32(-1));
    }
    __m256i tl, tr, bl, br;
    if (!Pairs || !b.runs || !runTexels<RowT>(b.texels, b.offset + i, b.below + i, b.step, b.rowBytes, tl, tr, bl, br)) {
        __m128i top[8], bottom[8];
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) {
            const u8* p = b.texels + b.offset[i + k];
            top[k] = texelPair<Pairs>(p);
            bottom[k] = texelPair<Pairs>(p + (RowT ? b.step : b.below[i + k]));
        }
        __m128i l0, r0, l1, r1, bl0, br0, bl1, br1;
        splitPairs(top[0], top[1], top[2], top[3], l0, r0);
        splitPairs(top[4], top[5], top[6], top[7], l1, r1);
        splitPairs(bottom[0], bottom[1], bottom[2], bottom[3], bl0, br0);
        splitPairs(bottom[4], bottom[5], bottom[6], bottom[7], bl1, br1);
        tl = join(l0, l1), tr = join(r0, r1), bl = join(bl0, bl1), br = join(br0, br1);
    }
    __m256i wxLo, wxHi, wyLo = b.rowWyLo, wyHi = b.rowWyHi;
    spreadWeights(_mm256_load_si256(reinterpret_cast<const __m256i*>(b.wxs + i)), wxLo, wxHi);
    if constexpr (!RowT) spreadWeights(_mm256_load_si256(reinterpret_cast<const __m256i*>(b.wys + i)), wyLo, wyHi);
    const __m256i topLo = lerp16(_mm256_unpacklo_epi8(tl, z), _mm256_unpacklo_epi8(tr, z), wxLo);
    const __m256i topHi = lerp16(_mm256_unpackhi_epi8(tl, z), _mm256_unpackhi_epi8(tr, z), wxHi);
    const __m256i bottomLo = lerp16(_mm256_unpacklo_epi8(bl, z), _mm256_unpacklo_epi8(br, z), wxLo);
    const __m256i bottomHi = lerp16(_mm256_unpackhi_epi8(bl, z), _mm256_unpackhi_epi8(br, z), wxHi);
    __m256i lo = lerp16(topLo, bottomLo, wyLo), hi = lerp16(topHi, bottomHi, wyHi);
    if constexpr (C == Colour::Uniform) {
        lo = div255(_mm256_mullo_epi16(lo, b.tint));
        hi = div255(_mm256_mullo_epi16(hi, b.tint));
    }
    if constexpr (B == SoftBlend::Alpha && !Use && !Partial) {
        // Eight opaque samples (a picture's inside) hide what is under them: blending would give
        // them unchanged, so the pixels under them are not even read.
        const __m256i alphas = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
        const __m256i both = _mm256_and_si256(_mm256_and_si256(lo, hi), alphas);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(both, alphas)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_packus_epi16(lo, hi));
            return;
        }
    }
    __m256i dst = z;
    if constexpr (Partial) {
        dst = rewrite ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d)) : _mm256_maskload_epi32(reinterpret_cast<const int*>(d), in);
    } else if constexpr (B != SoftBlend::Opaque || Use) {
        dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    }
    if constexpr (B != SoftBlend::Opaque) {
        lo = over<B>(lo, _mm256_unpacklo_epi8(dst, z));
        hi = over<B>(hi, _mm256_unpackhi_epi8(dst, z));
    }
    __m256i out = _mm256_packus_epi16(lo, hi);
    if constexpr (Use) out = _mm256_blendv_epi8(out, dst, keep);  // they keep their colour
    if constexpr (Partial) {
        if (rewrite) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_blendv_epi8(dst, out, in));
        else _mm256_maskstore_epi32(reinterpret_cast<int*>(d), in, out);
    } else {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), out);
    }
}

// Whether eight pixels' texel columns can run on one by one (runTexels) at this step of s: only
// near one texel a pixel.
constexpr bool mayRun(i64 ds) { return ds > 55000 && ds < 76000; }

// `count` pixels; the positions are set for a multiple of eight at least as many. A last group
// of fewer than eight (not with Use) leaves the pixels past `count` as they are: it rewrites
// them unchanged where they lie before `room` pixels from d (within the pass), else it neither
// reads nor writes them. `runs`: see mayRun.
template <SoftBlend B, Colour C, bool Use, bool RowT, bool Pairs>
[[gnu::target("avx2")]] void linearBatch(const u8* texels, const std::int32_t* offset, const std::int32_t* below, const std::int32_t* wxs,
                                         const std::int32_t* wys, int step, int rowBytes, __m128i rowWy, __m128i tint4, u8 ref, u8* d,
                                         const u8* st, int count, int room, bool runs) {
    BatchOf b{texels, offset, below, wxs, wys, step, rowBytes, {}, {}, _mm256_broadcastsi128_si256(tint4), ref, runs};
    spreadWeights(_mm256_broadcastsi128_si256(rowWy), b.rowWyLo, b.rowWyHi);
    const __m256i none = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8, d += 32, st += 8) group<B, C, Use, RowT, Pairs, false>(b, i, d, st, none, false);
    if constexpr (!Use) {
        if (i < count) {
            const __m256i in = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            group<B, C, Use, RowT, Pairs, true>(b, i, d, st, in, room - i >= 8);
        }
    }
}
// The texel positions and weights of `count` pixels, rounded up to eight, from s, t on in steps
// of ds, dt: what quads() finds four at a time, lane for lane, eight at a time. RowT: every pixel
// is in the texel row at `rowOffset` texels (below and wys are not set).
template <bool Nearest, bool RowT, bool Pairs>
[[gnu::target("avx2")]] void positions(int s0, int t0, int ds, int dt, int count, int width, int height, int rowOffset, std::int32_t* offset,
                                       std::int32_t* below, std::int32_t* wxs, std::int32_t* wys) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), z = _mm256_setzero_si256();
    const __m256i frac = _mm256_set1_epi32(0xffff), half = _mm256_set1_epi32(128), round = _mm256_set1_epi32(0x8000);
    const __m256i sMax = _mm256_set1_epi32((width - 1) << 16), tMax = _mm256_set1_epi32((height - 1) << 16);
    const __m256i lastColumn = _mm256_set1_epi32(width - 1), lastRow = _mm256_set1_epi32(height - 1);
    const __m256i widths = _mm256_set1_epi32(width), rowBytes = _mm256_set1_epi32(width * 4), rows = _mm256_set1_epi32(rowOffset);
    // Lanes past the span may wrap (they are clamped and never drawn); those within it do not.
    const __m256i s8 = _mm256_set1_epi32(int(8 * i64(ds))), t8 = _mm256_set1_epi32(int(8 * i64(dt)));
    __m256i s = _mm256_add_epi32(_mm256_set1_epi32(s0), _mm256_mullo_epi32(lane, _mm256_set1_epi32(ds)));
    __m256i t = _mm256_add_epi32(_mm256_set1_epi32(t0), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dt)));
    for (int i = 0; i < count; i += 8, s = _mm256_add_epi32(s, s8), t = _mm256_add_epi32(t, t8)) {
        const __m256i sc = _mm256_min_epi32(_mm256_max_epi32(s, z), sMax);
        __m256i rowAt = rows;
        if constexpr (!RowT) {
            const __m256i tc = _mm256_min_epi32(_mm256_max_epi32(t, z), tMax);
            const __m256i j = Nearest ? _mm256_srli_epi32(_mm256_add_epi32(tc, round), 16) : _mm256_srli_epi32(tc, 16);
            rowAt = _mm256_madd_epi16(j, widths);  // j · width: both below 2^15
            if constexpr (!Nearest) {
                _mm256_store_si256(reinterpret_cast<__m256i*>(below + i), _mm256_and_si256(_mm256_cmpgt_epi32(lastRow, j), rowBytes));
                _mm256_store_si256(reinterpret_cast<__m256i*>(wys + i), _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(tc, frac), half), 8));
            }
        }
        __m256i col = Nearest ? _mm256_srli_epi32(_mm256_add_epi32(sc, round), 16) : _mm256_srli_epi32(sc, 16);
        if constexpr (!Nearest) {
            __m256i wx = _mm256_srli_epi32(_mm256_add_epi32(_mm256_and_si256(sc, frac), half), 8);
            if constexpr (Pairs) {
                const __m256i last = _mm256_cmpeq_epi32(col, lastColumn);
                col = _mm256_add_epi32(col, last);
                wx = _mm256_add_epi32(wx, _mm256_and_si256(last, _mm256_set1_epi32(256)));
            }
            _mm256_store_si256(reinterpret_cast<__m256i*>(wxs + i), wx);
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(offset + i), _mm256_slli_epi32(_mm256_add_epi32(rowAt, col), 2));
    }
}
#undef SOFT_AVX2
}  // namespace wide

// The pixels of [x0, x0 + n) four at a time (Wide: eight with AVX2 where they go), and how many
// were drawn: all of them where the last group can be partial (AVX2, linear, no stencil), else
// the first multiple of four. Pairs: texel pairs are read 8 bytes at once (textures at least two
// wide).
template <bool Nearest, SoftBlend B, Colour C, bool Use, bool RowT, bool Pairs, bool Wide>
SOFT_INLINE int quads(const Shade& sh, const Target& tg, int y, int x0, int n, const Row& row) {
    constexpr bool kPartial = Wide && !Nearest && !Use;
    const int n4 = kPartial ? n : n & ~3;
    const Texture& tx = sh.tex;
    const i64 ds = row.step[0], dt = row.step[1];
    const i64 s0 = row.base[0] + i64(x0) * ds, t0 = row.base[1] + i64(x0) * dt;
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
    u8* d = tg.colour + std::ptrdiff_t(y) * tg.stride + std::ptrdiff_t(x0) * 4;
    const u8* st = tg.stencil + std::size_t(y) * std::size_t(tg.width) + std::size_t(x0);

    // A texel's 8-bit weight towards the next one: the rounded fraction of each 16.16 lane.
    const auto weightOf = [](__m128i v) { return _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(v, k32(0xffff)), k32(128)), 8); };
    // Rows along which t stays put: its texel row, step down and weight once.
    __m128i rowOffset = z, down = z, wy = z;
    const auto rowsOf = [&](__m128i tc, __m128i& offset, __m128i& step, __m128i& weight) {
        const __m128i j = Nearest ? _mm_srli_epi32(_mm_add_epi32(tc, k32(0x8000)), 16) : _mm_srli_epi32(tc, 16);
        offset = _mm_madd_epi16(j, width);  // j · width: both below 2^15
        step = _mm_and_si128(_mm_cmpgt_epi32(lastRow, j), rowBytes);
        weight = weightOf(tc);
    };
    __m128i rowWyLo = z, rowWyHi = z;
    if constexpr (RowT) {
        rowsOf(clampLanes(t, tMax), rowOffset, down, wy);
        spreadWeights(wy, rowWyLo, rowWyHi);
    }

    // In batches: the texel positions and weights of a batch first, for all its pixels at once,
    // then the texels and the blend; the two halves keep their dependency chains short.
    constexpr int kBatch = 64;
    alignas(32) std::int32_t offset[kBatch], below[kBatch], wxs[kBatch], wys[kBatch];
    for (int done = 0; done < n4; done += kBatch) {
        const int count = std::min(kBatch, n4 - done);
        const int positions = kPartial ? (count + 7) & ~7 : count;  // kBatch is a multiple of eight
        if constexpr (Wide) {
            wide::positions<Nearest, RowT, Pairs>(int(s0 + i64(done) * ds), int(t0 + i64(done) * dt), int(ds), int(dt), positions, tx.width,
                                                  tx.height, _mm_cvtsi128_si32(rowOffset), offset, below, wxs, wys);
        } else {
            for (int i = 0; i < positions; i += 4) {
                const __m128i sc = clampLanes(s, sMax);
                if constexpr (!RowT) rowsOf(clampLanes(t, tMax), rowOffset, down, wy);
                __m128i col = Nearest ? _mm_srli_epi32(_mm_add_epi32(sc, k32(0x8000)), 16) : _mm_srli_epi32(sc, 16);
                if constexpr (!Nearest) {
                    __m128i wx = weightOf(sc);
                    if constexpr (Pairs) {
                        // The last column has weight 0 towards a texel past the row: the pair to its
                        // left with weight 256 gives the same value and stays within the row.
                        const __m128i last = _mm_cmpeq_epi32(col, lastColumn);
                        col = _mm_add_epi32(col, last);
                        wx = _mm_add_epi32(wx, _mm_and_si128(last, k32(256)));
                    }
                    _mm_store_si128(reinterpret_cast<__m128i*>(wxs + i), wx);
                    if constexpr (!RowT) {
                        _mm_store_si128(reinterpret_cast<__m128i*>(below + i), down);
                        _mm_store_si128(reinterpret_cast<__m128i*>(wys + i), wy);
                    }
                }
                _mm_store_si128(reinterpret_cast<__m128i*>(offset + i), _mm_slli_epi32(_mm_add_epi32(rowOffset, col), 2));
                s = _mm_add_epi32(s, s4);
                t = _mm_add_epi32(t, t4);
            }
        }
        int i = 0;
        if constexpr (Wide && !Nearest) {
            i = kPartial ? count : count & ~7;
            wide::linearBatch<B, C, Use, RowT, Pairs>(tx.rgba, offset, below, wxs, wys, _mm_cvtsi128_si32(down), tx.width * 4, wy, tint, sh.ref,
                                                      d, st, i, tg.clipX1 - x0 - done, wide::mayRun(ds));
            d += std::size_t(i) * 4, st += i;
        }
        for (; i < count; i += 4, d += 16, st += 4) {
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
                const int step = _mm_cvtsi128_si32(down);  // RowT: the row's own step down
                const u8* p0 = tx.rgba + offset[i];
                const u8* p1 = tx.rgba + offset[i + 1];
                const u8* p2 = tx.rgba + offset[i + 2];
                const u8* p3 = tx.rgba + offset[i + 3];
                const __m128i top[4] = {texelPair<Pairs>(p0), texelPair<Pairs>(p1), texelPair<Pairs>(p2), texelPair<Pairs>(p3)};
                const __m128i bottom[4] = {
                    texelPair<Pairs>(p0 + (RowT ? step : below[i])), texelPair<Pairs>(p1 + (RowT ? step : below[i + 1])),
                    texelPair<Pairs>(p2 + (RowT ? step : below[i + 2])), texelPair<Pairs>(p3 + (RowT ? step : below[i + 3]))};
                __m128i wyLo = rowWyLo, wyHi = rowWyHi;
                if constexpr (!RowT) spreadWeights(_mm_load_si128(reinterpret_cast<const __m128i*>(wys + i)), wyLo, wyHi);
                bilinear4(top, bottom, _mm_load_si128(reinterpret_cast<const __m128i*>(wxs + i)), wyLo, wyHi, lo, hi);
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
    return n4;
}

// The same code for processors with AVX2: eight pixels at a time where they go, and the
// three-operand forms that save most register copies.
template <bool Nearest, SoftBlend B, Colour C, bool Use, bool RowT, bool Pairs>
[[gnu::target("avx2")]] int quadsAvx2(const Shade& sh, const Target& tg, int y, int x0, int n, const Row& row) {
    return quads<Nearest, B, C, Use, RowT, Pairs, true>(sh, tg, y, x0, n, row);
}
template <bool Nearest, SoftBlend B, Colour C, bool Use, bool RowT, bool Pairs>
int quadsSse2(const Shade& sh, const Target& tg, int y, int x0, int n, const Row& row) {
    return quads<Nearest, B, C, Use, RowT, Pairs, false>(sh, tg, y, x0, n, row);
}
// Whether the AVX2 forms run: where the processor has them, unless turned off (allowAvx2).
inline std::atomic<bool> avx2Allowed{true};
SOFT_INLINE bool hasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && avx2Allowed.load(std::memory_order_relaxed);
}
template <bool Nearest, SoftBlend B, Colour C, bool Use, bool RowT, bool Pairs>
SOFT_INLINE int quadsHere(const Shade& sh, const Target& tg, int y, int x0, int n, const Row& row) {
    return (hasAvx2() ? &quadsAvx2<Nearest, B, C, Use, RowT, Pairs> : &quadsSse2<Nearest, B, C, Use, RowT, Pairs>)(sh, tg, y, x0, n, row);
}

// Draws the pixels of [x0, x1) in groups and returns where it stopped: x1, or before the last one
// to three pixels, or x0 when the span does not suit (colours that vary, very large textures,
// positions beyond 31 bits).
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
    if (Nearest || tx.width > 1) return x0 + quadsHere<Nearest, B, C, Use, RowT, true>(sh, tg, y, x0, x1 - x0, row);
    if constexpr (!Nearest) return x0 + quadsHere<Nearest, B, C, Use, RowT, false>(sh, tg, y, x0, x1 - x0, row);
    return x0;
}

// A span of one to eight linear samples as one group of eight (AVX2), its positions found for
// that group alone: without the batches and the one-by-one tail of sampledQuads, which cost a
// short span more than its pixels (small quads, such as rain drops). No stencil, one colour for
// the quad, textures 2 to 16383 texels on a side. False where the positions leave 31 bits.
// Flattened: positions() and linearBatch() are inlined here (as calls they cost a drop 6 %).
template <SoftBlend B, Colour C>
[[gnu::target("avx2"), gnu::flatten]] bool shortSpan(const Shade& sh, const Target& tg, int y, int x0, int x1, const Row& row) {
    const Texture& tx = sh.tex;
    const i64 ds = row.step[0], dt = row.step[1];
    const i64 s0 = row.base[0] + i64(x0) * ds, t0 = row.base[1] + i64(x0) * dt;
    constexpr i64 kLimit = i64(1) << 30;
    for (const i64 v : {s0, t0, s0 + 7 * ds, t0 + 7 * dt})
        if (v < -kLimit || v > kLimit) return false;
    alignas(32) std::int32_t offset[8], below[8], wxs[8], wys[8];
    wide::positions<false, false, true>(int(s0), int(t0), int(ds), int(dt), 8, tx.width, tx.height, 0, offset, below, wxs, wys);
    const __m128i tint = _mm_set_epi16(short(sh.uniform[3]), short(sh.uniform[2]), short(sh.uniform[1]), short(sh.uniform[0]),
                                       short(sh.uniform[3]), short(sh.uniform[2]), short(sh.uniform[1]), short(sh.uniform[0]));
    u8* d = tg.colour + std::ptrdiff_t(y) * tg.stride + std::ptrdiff_t(x0) * 4;
    wide::linearBatch<B, C, false, false, true>(tx.rgba, offset, below, wxs, wys, 0, tx.width * 4, _mm_setzero_si128(), tint, 0, d,
                                                nullptr, x1 - x0, tg.clipX1 - x0, wide::mayRun(ds));
    return true;
}

// The spans of one to eight pixels from `from` on, in order, each as shortSpan draws it, and where
// the first one it leaves lies: what they share is set up once. Left: longer spans, those whose
// texels may fall one to one on the pixels (drawn as a copy instead), those shortSpan refuses.
template <SoftBlend B, Colour C>
[[gnu::target("avx2"), gnu::flatten]] int shortSpans(const Shade& shade, const Target& target, const Span* spans, int from, int count) {
    // Copies: the pixels written below cannot change them, so what each span derives from them
    // (the tint, the texture's bounds) is found once for all, not again after every store.
    const Shade sh = shade;
    const Target tg = target;
    for (int i = from; i < count; ++i) {
        const Span& s = spans[i];
        const int n = s.x1 - s.x0;
        if (n <= 0) continue;
        const i64 ds = s.row.step[0];
        if (n > 8 || (s.row.step[1] == 0 && (ds == 65536 || ds == -65536)) || !shortSpan<B, C>(sh, tg, s.y, s.x0, s.x1, s.row)) return i;
    }
    return count;
}

}  // namespace plat::soft::sse
#endif
