#include "platform/video/SoftSpans.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/video/SoftPixels.h"
#include "platform/video/SoftSpansSse.h"

namespace plat::soft {

namespace {

using Mode = SoftStencil::Mode;

SOFT_INLINE i64 clampTo(i64 v, i64 hi) { return v < 0 ? 0 : v > hi ? hi : v; }

// The rows of the texture and the weight between them at t (16.16, clamped to the edge).
struct RowPair {
    const u8* top;
    const u8* bottom;
    int weight;
};
SOFT_INLINE RowPair rowsAt(const Texture& tx, i64 t) {
    t = clampTo(t, i64(tx.height - 1) << 16);
    const std::size_t stride = std::size_t(tx.width) * 4, j = std::size_t(t >> 16);
    const std::size_t j1 = std::min(j + 1, std::size_t(tx.height) - 1);
    return {tx.rgba + j * stride, tx.rgba + j1 * stride, int(((t & 0xffff) + 128) >> 8)};
}
SOFT_INLINE const u8* nearestRow(const Texture& tx, i64 t) {
    t = clampTo(t, i64(tx.height - 1) << 16);
    return tx.rgba + std::size_t((t + 0x8000) >> 16) * std::size_t(tx.width) * 4;
}

// One texel's worth of the texture at s along a row pair (or a single row, nearest).
template <class Ops, bool Nearest>
SOFT_INLINE typename Ops::Px sampleAt(const Texture& tx, const RowPair& rows, i64 s) {
    s = clampTo(s, i64(tx.width - 1) << 16);
    if constexpr (Nearest) {
        return Ops::load(rows.top + std::size_t((s + 0x8000) >> 16) * 4);
    } else {
        const std::size_t i = std::size_t(s >> 16), i1 = std::min(i + 1, std::size_t(tx.width) - 1);
        return Ops::bilinear(rows.top + i * 4, rows.top + i1 * 4, rows.bottom + i * 4, rows.bottom + i1 * 4, int(((s & 0xffff) + 128) >> 8),
                             rows.weight);
    }
}

SOFT_INLINE int channelAt(i64 v) { return int(clampTo((v + 0x8000) >> 16, 255)); }

// Texels sampled at every pixel from the row's plane values. RowT: t does not change along the
// row (axis-aligned quads), so its rows and weight are found once.
template <class Ops, bool Nearest, SoftBlend B, Colour C, bool Use, bool RowT>
void sampledSpan(const Shade& sh, const Target& tg, int y, int x0, int x1, const Row& row) {
#ifdef __SSE2__
    // Four pixels at a time first, as far as they go; the rest one by one.
    if constexpr (std::is_same_v<Ops, SseOps>) x0 = sse::sampledQuads<Nearest, B, C, Use, RowT>(sh, tg, y, x0, x1, row);
#endif
    const Texture& tx = sh.tex;
    u8* d = tg.colour + std::ptrdiff_t(y) * tg.stride + std::ptrdiff_t(x0) * 4;
    const u8* st = tg.stencil + std::size_t(y) * std::size_t(tg.width);
    const i64 ds = row.step[0], dt = row.step[1];
    i64 s = row.base[0] + i64(x0) * ds, t = row.base[1] + i64(x0) * dt;
    i64 c[4]{}, dc[4]{};
    if constexpr (C == Colour::Varying)
        for (int k = 0; k < 4; ++k) c[k] = row.base[2 + k] + i64(x0) * row.step[2 + k], dc[k] = row.step[2 + k];
    const typename Ops::Colour uniform = Ops::colour(sh.uniform[0], sh.uniform[1], sh.uniform[2], sh.uniform[3]);
    RowPair rows{};
    if constexpr (RowT) rows = Nearest ? RowPair{nearestRow(tx, t), nullptr, 0} : rowsAt(tx, t);
    for (int x = x0; x < x1; ++x, d += 4, s += ds, t += dt) {
        if constexpr (C == Colour::Varying) {
            if (x > x0)
                for (int k = 0; k < 4; ++k) c[k] += dc[k];
        }
        if constexpr (Use) {
            if (st[x] != sh.ref) continue;
        }
        if constexpr (!RowT) rows = Nearest ? RowPair{nearestRow(tx, t), nullptr, 0} : rowsAt(tx, t);
        typename Ops::Px px = sampleAt<Ops, Nearest>(tx, rows, s);
        if constexpr (C == Colour::Uniform) px = Ops::modulate(px, uniform);
        if constexpr (C == Colour::Varying) px = Ops::modulate(px, Ops::colour(channelAt(c[0]), channelAt(c[1]), channelAt(c[2]), channelAt(c[3])));
        Ops::template blend<B>(px, d);
    }
}

// Mark / Unmark: the stencil where the texel's alpha counts; the colour is left alone.
void markSpan(const Shade& sh, const Target& tg, int y, int x0, int x1, const Row& row) {
    u8* st = tg.stencil + std::size_t(y) * std::size_t(tg.width);
    for (int x = x0; x < x1; ++x) {
        if (st[x] != sh.ref) continue;
        const i64 s = row.base[0] + i64(x) * row.step[0], t = row.base[1] + i64(x) * row.step[1];
        const int alpha = sh.nearest ? ScalarOps::alpha(sampleAt<ScalarOps, true>(sh.tex, {nearestRow(sh.tex, t), nullptr, 0}, s))
                                     : ScalarOps::alpha(sampleAt<ScalarOps, false>(sh.tex, rowsAt(sh.tex, t), s));
        if (alpha >= sh.leastAlpha) st[x] = sh.newStencil;
    }
}

// Texels that fall one to one on the pixels: src is the texel of pixel x0, the next pixel's is
// `dir` texels on. No sampling arithmetic; an opaque white copy is a plain copy.
template <class Ops, SoftBlend B, Colour C>
void exactSpan(const Shade& sh, u8* d, int n, const u8* src, int dir) {
    if constexpr (B == SoftBlend::Opaque && C == Colour::White) {
        if (dir > 0) {
            std::memcpy(d, src, std::size_t(n) * 4);
        } else {
            for (int i = 0; i < n; ++i) std::memcpy(d + std::size_t(i) * 4, src - std::size_t(i) * 4, 4);
        }
    } else {
        const typename Ops::Colour uniform = Ops::colour(sh.uniform[0], sh.uniform[1], sh.uniform[2], sh.uniform[3]);
        Ops::template blendRun<B, C == Colour::Uniform>(src, dir, d, n, uniform);
    }
}

using SampledFn = void (*)(const Shade&, const Target&, int, int, int, const Row&);
using ExactFn = void (*)(const Shade&, u8*, int, const u8*, int);

template <class Ops, bool N, SoftBlend B, Colour C, bool U>
SampledFn pickRowT(bool rowT) {
    return rowT ? &sampledSpan<Ops, N, B, C, U, true> : &sampledSpan<Ops, N, B, C, U, false>;
}
template <class Ops, bool N, SoftBlend B, Colour C>
SampledFn pickUse(bool use, bool rowT) {
    return use ? pickRowT<Ops, N, B, C, true>(rowT) : pickRowT<Ops, N, B, C, false>(rowT);
}
template <class Ops, bool N, SoftBlend B>
SampledFn pickColour(Colour c, bool use, bool rowT) {
    switch (c) {
        case Colour::White: return pickUse<Ops, N, B, Colour::White>(use, rowT);
        case Colour::Uniform: return pickUse<Ops, N, B, Colour::Uniform>(use, rowT);
        case Colour::Varying: break;
    }
    return pickUse<Ops, N, B, Colour::Varying>(use, rowT);
}
template <class Ops, bool N>
SampledFn pickBlend(SoftBlend b, Colour c, bool use, bool rowT) {
    switch (b) {
        case SoftBlend::Opaque: return pickColour<Ops, N, SoftBlend::Opaque>(c, use, rowT);
        case SoftBlend::Additive: return pickColour<Ops, N, SoftBlend::Additive>(c, use, rowT);
        case SoftBlend::Alpha: break;
    }
    return pickColour<Ops, N, SoftBlend::Alpha>(c, use, rowT);
}
template <class Ops>
SampledFn pickSampled(const Shade& sh, bool rowT) {
    const bool use = sh.mode == Mode::Use;
    return sh.nearest ? pickBlend<Ops, true>(sh.blend, sh.colour, use, rowT) : pickBlend<Ops, false>(sh.blend, sh.colour, use, rowT);
}

template <class Ops, SoftBlend B>
ExactFn pickExactColour(Colour c) {
    return c == Colour::White ? &exactSpan<Ops, B, Colour::White> : &exactSpan<Ops, B, Colour::Uniform>;
}
template <class Ops>
ExactFn pickExact(const Shade& sh) {
    switch (sh.blend) {
        case SoftBlend::Opaque: return pickExactColour<Ops, SoftBlend::Opaque>(sh.colour);
        case SoftBlend::Additive: return pickExactColour<Ops, SoftBlend::Additive>(sh.colour);
        case SoftBlend::Alpha: break;
    }
    return pickExactColour<Ops, SoftBlend::Alpha>(sh.colour);
}

#ifdef __SSE2__
template <SoftBlend B>
SpanPlan::Shorts pickShortColour(Colour c) {
    return c == Colour::White ? &sse::shortSpans<B, Colour::White> : &sse::shortSpans<B, Colour::Uniform>;
}
SpanPlan::Shorts pickShort(const Shade& sh) {
    switch (sh.blend) {
        case SoftBlend::Opaque: return pickShortColour<SoftBlend::Opaque>(sh.colour);
        case SoftBlend::Additive: return pickShortColour<SoftBlend::Additive>(sh.colour);
        case SoftBlend::Alpha: break;
    }
    return pickShortColour<SoftBlend::Alpha>(sh.colour);
}
#endif

// The texel of pixel x0 and the direction, when the span's texels fall one to one on its pixels
// and within the texture (no clamping): what the sampled path would fetch, without a weight.
bool exactTexels(const Shade& sh, int x0, int x1, const Row& row, const u8*& src, int& dir) {
    if (sh.mode != Mode::Off || sh.colour == Colour::Varying) return false;
    const i64 ds = row.step[0];
    if (row.step[1] != 0 || (ds != 65536 && ds != -65536)) return false;
    const Texture& tx = sh.tex;
    const i64 first = row.base[0] + i64(x0) * ds, last = row.base[0] + i64(x1 - 1) * ds;
    if (std::min(first, last) < 0 || std::max(first, last) > (i64(tx.width - 1) << 16)) return false;
    const i64 t = clampTo(row.base[1], i64(tx.height - 1) << 16);
    std::size_t i = 0, j = 0;
    if (sh.nearest) {
        i = std::size_t((first + 0x8000) >> 16), j = std::size_t((t + 0x8000) >> 16);
    } else {
        // Linear filtering with weights of 0 or 1 picks one texel.
        const int wx = int(((first & 0xffff) + 128) >> 8), wy = int(((t & 0xffff) + 128) >> 8);
        if ((wx != 0 && wx != 256) || (wy != 0 && wy != 256)) return false;
        i = std::size_t(first >> 16) + (wx == 256), j = std::size_t(t >> 16) + (wy == 256);
    }
    src = tx.rgba + (j * std::size_t(tx.width) + i) * 4;
    dir = ds > 0 ? 1 : -1;
    return true;
}

// Narrows [x0, x1) to the pixels whose samples can take in a texel that is not all zero. A pixel
// samples the rows floor(t), floor(t) + 1 and the columns floor(s), floor(s) + 1, clamped to the
// edge (nearest picks one of them); the rows the span's t passes through bound the columns, and
// the columns give the pixels along the row's s.
void narrowToTexels(const Texture& tx, const Row& row, int& x0, int& x1) {
    const i64 ds = row.step[0], dt = row.step[1];
    const i64 tA = row.base[1] + i64(x0) * dt, tB = row.base[1] + i64(x1 - 1) * dt;
    const i64 lastRow = tx.height - 1;
    const int j0 = int(std::clamp<i64>(std::min(tA, tB) >> 16, 0, lastRow));
    const int j1 = int(std::clamp<i64>((std::max(tA, tB) >> 16) + 1, 0, lastRow));
    int first = tx.width, end = 0;
    for (int j = j0; j <= j1; ++j) {
        const TexelSpan& r = tx.rows[j];
        if (r.first < r.end) first = std::min(first, r.first), end = std::max(end, r.end);
    }
    if (first >= end) {
        x1 = x0;
        return;
    }
    // Wanted: lo <= s < hi (floor(s) + 1 >= first, floor(s) < end), each side open where the
    // clamping at the edge reaches a texel in use.
    const bool hasLo = first >= 2, hasHi = end <= tx.width - 1;
    const i64 lo = i64(first - 1) << 16, hi = i64(end) << 16;
    const i64 base = row.base[0];
    if (ds == 0) {
        if ((hasLo && base < lo) || (hasHi && base >= hi)) x1 = x0;
        return;
    }
    // The pixels from the first to one past the last that qualify, from quotients in doubles
    // (far cheaper than 64-bit integer division; the values are exact in a double, and the
    // row's reciprocal of ds adds two roundings at most), moved by more than their rounding can
    // be towards taking in a pixel too many, never one too few.
    const double reciprocal = row.perStepS;  // ds is not 0 here
    // a / |ds|, and by how much more than its rounding to move it.
    const auto quotient = [reciprocal](i64 a, double& slack) {
        const double q = double(a) * reciprocal;
        slack = 1e-6 + std::abs(q) * 1e-12;
        return q;
    };
    // floor and ceil within the 64 bits the quotients stay in, without a call.
    const auto down = [](double q) {
        const i64 i = i64(q);
        return double(i) > q ? i - 1 : i;
    };
    const auto up = [](double q) {
        const i64 i = i64(q);
        return double(i) < q ? i + 1 : i;
    };
    double e = 0;
    i64 from = x0, to = x1;
    if (ds > 0) {
        if (hasLo) {  // x >= ceil((lo - base) / ds)
            const double q = quotient(lo - base, e);
            from = std::max(from, down(q - e) + 1);
        }
        if (hasHi) {  // x < (hi - base) / ds
            const double q = quotient(hi - base, e);
            to = std::min(to, up(q + e));
        }
    } else {
        if (hasHi) {  // x > (base - hi) / -ds
            const double q = quotient(base - hi, e);
            from = std::max(from, down(q - e) + 1);
        }
        if (hasLo) {  // x <= (base - lo) / -ds
            const double q = quotient(base - lo, e);
            to = std::min(to, down(q + e) + 1);
        }
    }
    x0 = int(std::min<i64>(from, x1));
    x1 = int(std::max<i64>(to, x0));
}

}  // namespace

void allowAvx2([[maybe_unused]] bool on) {
#ifdef __SSE2__
    sse::avx2Allowed.store(on, std::memory_order_relaxed);
#endif
}

SpanPlan planSpans(const Shade& shade, bool generalOnly) {
    SpanPlan p;
    if (shade.mode == Mode::Mark || shade.mode == Mode::Unmark) {
        p.general = p.rowT = &markSpan;
        return p;
    }
    p.general = generalOnly ? pickSampled<ScalarOps>(shade, false) : pickSampled<FastOps>(shade, false);
    p.rowT = generalOnly ? p.general : pickSampled<FastOps>(shade, true);
    p.exact = generalOnly ? nullptr : pickExact<FastOps>(shade);
#ifdef __SSE2__
    if (!generalOnly && !shade.nearest && shade.mode == Mode::Off && shade.colour != Colour::Varying && shade.tex.width >= 2 &&
        shade.tex.width <= 16383 && shade.tex.height <= 16383 && sse::hasAvx2())
        p.shortSpans = pickShort(shade);
#endif
    return p;
}

namespace {
// Asks for the line at p to be brought into the caches, to be written or only read.
SOFT_INLINE void prefetchToWrite(const u8* p) { __builtin_prefetch(p, 1, 3); }
SOFT_INLINE void prefetchToRead(const u8* p) { __builtin_prefetch(p, 0, 3); }

void drawSpan(const Shade& shade, const SpanPlan& plan, const Target& target, int y, int x0, int x1, const Row& row) {
    if (plan.exact) {
        const u8* src = nullptr;
        int dir = 0;
        if (exactTexels(shade, x0, x1, row, src, dir)) {
            plan.exact(shade, target.colour + std::ptrdiff_t(y) * target.stride + std::ptrdiff_t(x0) * 4, x1 - x0, src, dir);
            return;
        }
    }
    (row.step[1] == 0 ? plan.rowT : plan.general)(shade, target, y, x0, x1, row);
}
}  // namespace

void drawSpans(const Shade& shade, const SpanPlan& plan, const Target& target, Span* spans, int count, bool wideOnly) {
    if (shade.skipsZeros && shade.tex.rows)
        for (int i = 0; i < count; ++i)
            if (!wideOnly || spans[i].x1 - spans[i].x0 > 8) narrowToTexels(shade.tex, spans[i].row, spans[i].x0, spans[i].x1);
    // The pixels under the spans, and the texels where each one starts, are asked for at once:
    // from one frame to the next they fall out of the caches, and row after row would wait for
    // each in turn (the processor follows on along a row by itself).
    const Texture& tx = shade.tex;
    const std::size_t texRow = std::size_t(tx.width) * 4;
    const bool bigTexture = texRow * std::size_t(tx.height) > 32 * 1024;
    for (int i = 0; i < count; ++i) {
        const Span& s = spans[i];
        if (s.x0 >= s.x1) continue;
        const u8* row = target.colour + std::ptrdiff_t(s.y) * target.stride;
        prefetchToWrite(row + std::ptrdiff_t(s.x0) * 4);
        prefetchToWrite(row + std::ptrdiff_t(s.x1) * 4 - 1);
        if (!bigTexture) continue;
        const i64 u = clampTo(s.row.base[0] + i64(s.x0) * s.row.step[0], i64(tx.width - 1) << 16);
        const i64 v = clampTo(s.row.base[1] + i64(s.x0) * s.row.step[1], i64(tx.height - 1) << 16);
        const u8* texel = tx.rgba + std::size_t(v >> 16) * texRow + std::size_t(u >> 16) * 4;
        prefetchToRead(texel);
        if ((v >> 16) + 1 < tx.height) prefetchToRead(texel + texRow);
    }
    for (int i = 0; i < count; ++i) {
        if (plan.shortSpans && (i = plan.shortSpans(shade, target, spans, i, count)) == count) break;
        const Span& s = spans[i];
        if (s.x0 < s.x1) drawSpan(shade, plan, target, s.y, s.x0, s.x1, s.row);
    }
}

}  // namespace plat::soft
