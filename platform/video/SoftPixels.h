#pragma once
// Pixel arithmetic of the CPU canvas, in two interchangeable forms giving the same bytes: plain
// integers (the reference, and the form on every architecture) and SSE2. A pixel is four
// channels of up to 16 bits; every step rounds the same way in both.
#include <cstdint>
#include <cstring>

#include "platform/video/SoftCanvas.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace plat::soft {

using u8 = std::uint8_t;

// The per-pixel helpers must melt into their loops.
#if defined(__GNUC__)
#define SOFT_INLINE [[gnu::always_inline]] inline
#else
#define SOFT_INLINE inline
#endif

// v / 255, rounded, for v in 0..65025.
SOFT_INLINE int div255(int v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}
// a + (b − a) · w / 256, rounded, w in 0..256.
SOFT_INLINE int lerp8(int a, int b, int w) { return (a * (256 - w) + b * w + 128) >> 8; }

struct ScalarOps {
    struct Px {
        int c[4];
    };
    using Colour = Px;
    SOFT_INLINE static Colour colour(int r, int g, int b, int a) { return {{r, g, b, a}}; }
    SOFT_INLINE static Px load(const u8* p) { return {{p[0], p[1], p[2], p[3]}}; }
    // Along the row first (a to b, c to d), then between the two rows.
    SOFT_INLINE static Px bilinear(const u8* a, const u8* b, const u8* c, const u8* d, int wx, int wy) {
        Px o;
        for (int k = 0; k < 4; ++k) o.c[k] = lerp8(lerp8(a[k], b[k], wx), lerp8(c[k], d[k], wx), wy);
        return o;
    }
    SOFT_INLINE static Px modulate(Px p, const Colour& c) {
        for (int k = 0; k < 4; ++k) p.c[k] = div255(p.c[k] * c.c[k]);
        return p;
    }
    SOFT_INLINE static int alpha(const Px& p) { return p.c[3]; }
    SOFT_INLINE static u8 sat(int v) { return u8(v > 255 ? 255 : v); }

    template <SoftBlend B>
    SOFT_INLINE static void blend(const Px& s, u8* d) {
        if constexpr (B == SoftBlend::Opaque) {
            for (int k = 0; k < 4; ++k) d[k] = sat(s.c[k]);
        } else {
            const int keep = 255 - s.c[3];
            for (int k = 0; k < 4; ++k) {
                const int kept = div255(d[k] * keep);
                d[k] = sat(B == SoftBlend::Additive && k < 3 ? s.c[k] + d[k] : s.c[k] + kept);
            }
        }
    }
    // n pixels from texels `dir` (±1) apart, tinted or not.
    template <SoftBlend B, bool Tint>
    SOFT_INLINE static void blendRun(const u8* src, int dir, u8* d, int n, const Colour& c) {
        for (int i = 0; i < n; ++i) {
            Px p = load(src + std::ptrdiff_t(i) * dir * 4);
            if constexpr (Tint) p = modulate(p, c);
            blend<B>(p, d + std::size_t(i) * 4);
        }
    }
};

#ifdef __SSE2__
struct SseOps {
    using Px = __m128i;  // the four channels in the low half, 16 bits each
    using Colour = __m128i;

    SOFT_INLINE static __m128i load32(const u8* p) {
        int v;
        std::memcpy(&v, p, 4);
        return _mm_cvtsi32_si128(v);
    }
    SOFT_INLINE static void store32(u8* p, __m128i x) {
        const int v = _mm_cvtsi128_si32(x);
        std::memcpy(p, &v, 4);
    }
    SOFT_INLINE static __m128i k(short v) { return _mm_set1_epi16(v); }
    SOFT_INLINE static __m128i div255(__m128i v) {
        v = _mm_add_epi16(v, k(128));
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    }
    // [256 − w] × 4, then [w] × 4.
    SOFT_INLINE static __m128i weights(int w) {
        const __m128i wv = k(short(w));
        return _mm_unpacklo_epi64(_mm_sub_epi16(k(256), wv), wv);
    }

    SOFT_INLINE static Colour colour(int r, int g, int b, int a) { return _mm_set_epi16(0, 0, 0, 0, short(a), short(b), short(g), short(r)); }
    SOFT_INLINE static Px load(const u8* p) { return _mm_unpacklo_epi8(load32(p), _mm_setzero_si128()); }
    SOFT_INLINE static Px bilinear(const u8* a, const u8* b, const u8* c, const u8* d, int wx, int wy) {
        const __m128i z = _mm_setzero_si128();
        const __m128i w = weights(wx);
        const __m128i ab = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_unpacklo_epi32(load32(a), load32(b)), z), w);
        const __m128i cd = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_unpacklo_epi32(load32(c), load32(d)), z), w);
        // Sums of at most 255 · 256 + 128: within 16 bits.
        __m128i h = _mm_add_epi16(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd));
        h = _mm_mullo_epi16(_mm_srli_epi16(_mm_add_epi16(h, k(128)), 8), weights(wy));
        h = _mm_add_epi16(h, _mm_unpackhi_epi64(h, h));
        return _mm_srli_epi16(_mm_add_epi16(h, k(128)), 8);
    }
    SOFT_INLINE static Px modulate(Px p, Colour c) { return div255(_mm_mullo_epi16(p, c)); }

    // The blend of src (pixels in 16-bit channels) over dst, in as many pixels as they hold.
    template <SoftBlend B>
    SOFT_INLINE static __m128i over(__m128i s, __m128i dst) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i blended = _mm_add_epi16(s, div255(_mm_mullo_epi16(dst, _mm_sub_epi16(k(255), alpha))));
        if constexpr (B == SoftBlend::Alpha) return blended;
        const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        return _mm_or_si128(_mm_and_si128(alphaLanes, blended), _mm_andnot_si128(alphaLanes, _mm_add_epi16(s, dst)));
    }
    template <SoftBlend B>
    SOFT_INLINE static void blend(Px s, u8* d) {
        if constexpr (B == SoftBlend::Opaque) store32(d, _mm_packus_epi16(s, s));
        else {
            const __m128i r = over<B>(s, load(d));
            store32(d, _mm_packus_epi16(r, r));
        }
    }
    // Four pixels at a time.
    template <SoftBlend B, bool Tint>
    SOFT_INLINE static void blendRun(const u8* src, int dir, u8* d, int n, const Colour& c) {
        const __m128i z = _mm_setzero_si128(), tint = _mm_unpacklo_epi64(c, c);
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            __m128i s;
            if (dir > 0) {
                s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + std::size_t(i) * 4));
            } else {
                s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src - std::size_t(i + 3) * 4));
                s = _mm_shuffle_epi32(s, _MM_SHUFFLE(0, 1, 2, 3));
            }
            __m128i lo = _mm_unpacklo_epi8(s, z), hi = _mm_unpackhi_epi8(s, z);
            if constexpr (Tint) lo = modulate(lo, tint), hi = modulate(hi, tint);
            u8* out = d + std::size_t(i) * 4;
            if constexpr (B != SoftBlend::Opaque) {
                const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
                lo = over<B>(lo, _mm_unpacklo_epi8(dst, z));
                hi = over<B>(hi, _mm_unpackhi_epi8(dst, z));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
        }
        for (; i < n; ++i) {
            Px p = load(src + std::ptrdiff_t(i) * dir * 4);
            if constexpr (Tint) p = modulate(p, c);
            blend<B>(p, d + std::size_t(i) * 4);
        }
    }
};
using FastOps = SseOps;
#else
using FastOps = ScalarOps;
#endif

}  // namespace plat::soft
