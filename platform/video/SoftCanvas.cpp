#include "platform/video/SoftCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/video/SoftSpans.h"

namespace plat {

namespace {

using soft::i64;

// Coverage is decided on a grid of 1/256 pixel; corners are snapped to it.
constexpr i64 kSub = 256;
// Beyond this many pixels from the origin a corner makes the quad draw nothing: the edge
// functions of the grid then stay within 64 bits.
constexpr float kMaxCoord = 2097152.0f;

i64 floorDiv(i64 a, i64 b) {
    const i64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// A value in 16.16 fixed point, rounded half away from zero, whatever the double (NaN as 0,
// huge ones clamped).
i64 toFixed(double v) {
    if (!(v == v)) return 0;
    v = std::clamp(v * soft::kOne, -1e12, 1e12);
    return i64(v + std::copysign(0.5, v));  // truncated; v − 0.5 rounds as −(0.5 − v) does
}

// std::llround (halves away from zero) without a call, for the grid's range.
i64 roundToGrid(double v) {
    i64 i = i64(v);
    const double rest = v - double(i);  // exact
    i += (rest >= 0.5) - (rest <= -0.5);
    return i;
}

struct Corner {
    double x, y;
    i64 fx, fy;            // on the coverage grid
    double a[soft::kAttrs];  // s, t (texel units, centre-relative), r, g, b, a (0..255)
};

// One triangle, oriented counter-clockwise (y up): its three edges on the grid and the planes of
// its first `count` attributes (the only ones read).
class Triangle {
public:
    Triangle(const Corner& c0, const Corner& c1, const Corner& c2, int count) {
        const Corner* c[3] = {&c0, &c1, &c2};
        i64 area = (c1.fx - c0.fx) * (c2.fy - c0.fy) - (c2.fx - c0.fx) * (c1.fy - c0.fy);
        if (area == 0) return;
        if (area < 0) std::swap(c[1], c[2]);
        for (int i = 0; i < 3; ++i) {
            const Corner& a = *c[i];
            const Corner& b = *c[(i + 1) % 3];
            ax_[i] = a.fx, ay_[i] = a.fy;
            dx_[i] = b.fx - a.fx, dy_[i] = b.fy - a.fy;
            // Centres on a left or top edge belong to the triangle.
            tie_[i] = (dy_[i] < 0 || (dy_[i] == 0 && dx_[i] < 0)) ? 1 : 0;
        }
        minY_ = std::min({c0.fy, c1.fy, c2.fy});
        maxY_ = std::max({c0.fy, c1.fy, c2.fy});
        // Attribute planes, from the corners as given (not snapped).
        const Corner& p0 = *c[0];
        const Corner& p1 = *c[1];
        const Corner& p2 = *c[2];
        const double x1 = p1.x - p0.x, y1 = p1.y - p0.y, x2 = p2.x - p0.x, y2 = p2.y - p0.y;
        const double det = x1 * y2 - x2 * y1;
        for (int k = 0; k < count; ++k) {
            const double d1 = p1.a[k] - p0.a[k], d2 = p2.a[k] - p0.a[k];
            const double ddx = det != 0 ? (d1 * y2 - d2 * y1) / det : 0;
            const double ddy = det != 0 ? (d2 * x1 - d1 * x2) / det : 0;
            gx_[k] = ddx;
            gy_[k] = ddy;
            // The value at the centre of pixel (0, 0).
            g0_[k] = p0.a[k] + ddx * (0.5 - p0.x) + ddy * (0.5 - p0.y);
            step_[k] = toFixed(ddx);
        }
        perStepS_ = step_[0] != 0 ? 1.0 / double(step_[0] > 0 ? step_[0] : -step_[0]) : 0.0;
        ok_ = true;
    }

    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] int firstRow(int lo) const { return static_cast<int>(std::max<i64>(lo, floorDiv(minY_, kSub))); }
    [[nodiscard]] int endRow(int hi) const { return static_cast<int>(std::min<i64>(hi, floorDiv(maxY_, kSub) + 1)); }

    // The pixels [x0, x1) whose centres lie inside, row after row from row y on, within [lo, hi).
    // Each edge's bound is a floor division whose quotient and remainder are carried from row
    // to row exactly, so every row gets the bounds a division of its own would give.
    class Rows {
    public:
        Rows(const Triangle& t, int y) {
            const i64 py = i64(y) * kSub + kSub / 2;
            for (int i = 0; i < 3; ++i) {
                Walk& w = walk_[i];
                const i64 dy = t.dy_[i], dx = t.dx_[i];
                // Inside: dx * (py - ay) - dy * (px - ax) + tie > 0, i.e. dy * px < k.
                const i64 k = dx * (py - t.ay_[i]) + dy * t.ax_[i] + t.tie_[i];
                w.kind = dy > 0 ? 1 : dy < 0 ? -1 : 0;
                if (w.kind == 0) {
                    w.q = k, w.stepQ = dx * kSub;  // inside while k > 0; r stays 0, below the divisor 1
                    continue;
                }
                // dy > 0: px ≤ floor((k − 1) / dy); dy < 0: px ≥ floor(−k / −dy) + 1.
                w.divisor = dy > 0 ? dy : -dy;
                const i64 num = dy > 0 ? k - 1 : -k, stepNum = dy > 0 ? dx * kSub : -dx * kSub;
                w.q = floorDiv(num, w.divisor), w.r = num - w.q * w.divisor;
                w.stepQ = floorDiv(stepNum, w.divisor), w.stepR = stepNum - w.stepQ * w.divisor;
            }
        }
        void span(int lo, int hi, int& x0, int& x1) const {
            i64 a = lo, b = hi;
            for (const Walk& w : walk_) {
                if (w.kind > 0) b = std::min(b, ((w.q - kSub / 2) >> 8) + 1);
                else if (w.kind < 0) a = std::max(a, -((kSub / 2 - 1 - w.q) >> 8));
                else if (w.q <= 0) b = a;
            }
            x0 = static_cast<int>(a);
            x1 = static_cast<int>(std::max(a, b));
        }
        void next() {
            for (Walk& w : walk_) {
                // Without a branch: whether the remainder carries is as good as random.
                w.r += w.stepR;
                const i64 carry = -i64(w.r >= w.divisor);
                w.r -= w.divisor & carry;
                w.q += w.stepQ - carry;
            }
        }

    private:
        struct Walk {
            int kind = 0;
            i64 q = 0, r = 0, stepQ = 0, stepR = 0, divisor = 1;
        };
        Walk walk_[3];
    };
    static_assert(kSub == 256, "the bounds divide by the grid with a shift");

    // Whether the corner lies on its planes (the first `count`) to within `tolerance`: the fourth
    // corner of a parallelogram, but for the rounding of the positions.
    [[nodiscard]] bool fits(const Corner& c, int count, double tolerance) const {
        for (int k = 0; k < count; ++k)
            if (!(std::abs(valueAt(k, c.x - 0.5, c.y - 0.5) - c.a[k]) <= tolerance)) return false;
        return true;
    }
    // Takes the other's planes (the first `count`) for its own.
    void sharePlanes(const Triangle& o, int count) {
        for (int k = 0; k < count; ++k) g0_[k] = o.g0_[k], gx_[k] = o.gx_[k], gy_[k] = o.gy_[k], step_[k] = o.step_[k];
        perStepS_ = o.perStepS_;
    }
    // Attribute k at (x, y) in pixels, (0, 0) being the centre of pixel (0, 0), and its change
    // per pixel along x and y.
    [[nodiscard]] double valueAt(int k, double x, double y) const { return g0_[k] + gx_[k] * x + gy_[k] * y; }
    [[nodiscard]] double alongX(int k) const { return gx_[k]; }
    [[nodiscard]] double alongY(int k) const { return gy_[k]; }

    // Whether both give every row the same attributes (the first `count`): the two halves of a
    // parallelogram, usually.
    [[nodiscard]] bool samePlanes(const Triangle& o, int count) const {
        for (int k = 0; k < count; ++k)
            if (g0_[k] != o.g0_[k] || gy_[k] != o.gy_[k] || step_[k] != o.step_[k]) return false;
        return true;
    }

    // The attributes (the first `count`) at the centre of pixel (0, y), and their change per
    // pixel along the row.
    void rowStart(int y, int count, soft::Row& row) const {
        for (int k = 0; k < count; ++k) {
            row.base[k] = toFixed(g0_[k] + gy_[k] * double(y));
            row.step[k] = step_[k];
        }
        row.perStepS = perStepS_;
    }

private:
    bool ok_ = false;
    i64 ax_[3]{}, ay_[3]{}, dx_[3]{}, dy_[3]{}, tie_[3]{};
    i64 minY_ = 0, maxY_ = 0;
    double g0_[soft::kAttrs]{}, gx_[soft::kAttrs]{}, gy_[soft::kAttrs]{};
    i64 step_[soft::kAttrs]{};
    double perStepS_ = 0;
};

// Planes this close to the fourth corner are taken for the whole quad: a parallelogram whose
// corners were rounded to floats. Texel coordinates move by 1/512 of a texel at most.
constexpr double kPlaneTolerance = 1.0 / 512;

// The pixels of a quad that shows a whole picture with a transparent border (two texels or
// more), its texels in use well inside the quad: a pixel can only take one of them in where it
// lies inside the quad, so its rows need no edges, only the footprint of those texels (the texels
// in use, widened by one for the linear filter), found along each row from the planes.
class InsideQuad {
public:
    // Nothing where that does not hold: beyond the margin, the rounding of the corners to the
    // grid, of the planes and of the 16.16 values along a row of the canvas (`width`) could carry
    // a pixel with a texel in use outside the quad.
    static std::optional<InsideQuad> of(const Triangle& plane, const Corner (&c)[4], const SoftTexture& tex, int width) {
        // The corners show an upright rectangle of the texture.
        const auto s = [&c](int i) { return c[i].a[0]; };
        const auto t = [&c](int i) { return c[i].a[1]; };
        const bool upright = (s(0) == s(2) && s(1) == s(3) && t(0) == t(1) && t(2) == t(3)) ||
                             (s(0) == s(1) && s(2) == s(3) && t(0) == t(2) && t(1) == t(3));
        const TexelSpan& cols = tex.inUse.columns;
        const TexelSpan& rows = tex.inUse.rowRange;
        if (!upright || cols.first < 2 || cols.end > tex.width - 1 || rows.first < 2 || rows.end > tex.height - 1) return std::nullopt;
        const double lo[2] = {cols.first - 1.0, rows.first - 1.0}, hi[2] = {double(cols.end), double(rows.end)};
        const double margin = std::min({lo[0] - std::min(s(0), s(3)), std::max(s(0), s(3)) - hi[0], lo[1] - std::min(t(0), t(3)),
                                        std::max(t(0), t(3)) - hi[1]});
        const double gx[2] = {plane.alongX(0), plane.alongX(1)}, gy[2] = {plane.alongY(0), plane.alongY(1)};
        const double texelsPerPixel = std::sqrt(gx[0] * gx[0] + gy[0] * gy[0] + gx[1] * gx[1] + gy[1] * gy[1]);
        // How far a 16.16 value along a row can be from its plane.
        const double rounding = (double(width) + 2) / soft::kOne + 1e-6;
        if (!(margin > texelsPerPixel / kSub + kPlaneTolerance + rounding)) return std::nullopt;
        const double det = gx[0] * gy[1] - gy[0] * gx[1];
        if (!(std::abs(det) > 1e-9)) return std::nullopt;
        InsideQuad in;
        // Its rows: those its corners lie in, widened by the rounding, and one more on either side.
        double yLo = 1e300, yHi = -1e300;
        for (const double fs : {lo[0], hi[0]})
            for (const double ft : {lo[1], hi[1]}) {
                const double y = (gx[0] * (ft - plane.valueAt(1, 0, 0)) - gx[1] * (fs - plane.valueAt(0, 0, 0))) / det;
                yLo = std::min(yLo, y), yHi = std::max(yHi, y);
            }
        const double rowSlack = rounding * (std::abs(gx[0]) + std::abs(gx[1])) / std::abs(det);
        yLo -= rowSlack, yHi += rowSlack;
        if (!(yLo >= -kMaxCoord && yHi <= kMaxCoord)) return std::nullopt;
        in.y0_ = int(std::floor(yLo)) - 1;
        in.y1_ = int(std::floor(yHi)) + 2;
        // Along a row, lo <= value < hi for x between two bounds that move linearly with y, widened
        // by the rounding. A value that does not change along rows bounds only the rows.
        for (int k = 0; k < 2; ++k) {
            Bound& b = in.bound_[k];
            if (gx[k] == 0) continue;
            const double v0 = plane.valueAt(k, 0, 0), slack = rounding / std::abs(gx[k]);
            const double xLo = (lo[k] - v0) / gx[k], xHi = (hi[k] - v0) / gx[k], perRow = -gy[k] / gx[k];
            b.from = std::min(xLo, xHi) - slack, b.to = std::max(xLo, xHi) + slack, b.perRow = perRow;
        }
        return in;
    }

    [[nodiscard]] int firstRow() const { return y0_; }
    [[nodiscard]] int endRow() const { return y1_; }
    // The pixels of row y within [x0, x1) that can take in a texel in use (a few more at most).
    void span(int y, int& x0, int& x1) const {
        double from = x0, to = x1 - 1;
        for (const Bound& b : bound_) {
            const double shift = b.perRow * double(y);
            from = std::max(from, b.from + shift), to = std::min(to, b.to + shift);
        }
        if (!(from <= to)) {
            x1 = x0;
            return;
        }
        // Both within [x0, x1): ceil and floor without a call.
        const int a = int(from);
        x0 = a + (double(a) < from);
        x1 = std::max(x0, int(to) + 1);
    }

private:
    struct Bound {
        double from = -1e300, to = 1e300, perRow = 0;  // at row 0
    };
    Bound bound_[2];
    int y0_ = 0, y1_ = 0;
};

// An upright quad that shows its texture one texel to a pixel at whole pixels (a sprite neither
// scaled, turned nor mirrored): the pixels [x0, x1) × [y0, y1) take texel column s0 + (x − x0)
// and texel row t0 + (y1 − 1 − y), counted from the top, all within the texture. Every pixel
// centre then samples a texel centre, so nearest and linear sampling fetch that texel alone, as
// the rows' own exact path does; without edges or planes to set up, each row is one copy or blend.
struct Blit {
    int x0, y0, x1, y1, s0, t0;
};
std::optional<Blit> blitOf(const eng::Vertex (&v)[4], int width, int height) {
    // Corners 0 and 1 along the bottom, 2 and 3 along the top, 0 and 2 on the left.
    if (!(v[0].x == v[2].x && v[1].x == v[3].x && v[0].y == v[1].y && v[2].y == v[3].y && v[0].x < v[1].x && v[0].y < v[2].y))
        return std::nullopt;
    if (!(v[0].u == v[2].u && v[1].u == v[3].u && v[0].v == v[1].v && v[2].v == v[3].v)) return std::nullopt;
    const double x0 = v[0].x, x1 = v[1].x, y0 = v[0].y, y1 = v[2].y;
    const double s0 = double(v[0].u) * width, s1 = double(v[1].u) * width;
    const double t0 = double(v[2].v) * height, t1 = double(v[0].v) * height;  // v = 0 is the top row
    const auto whole = [](double d) { return d == std::floor(d); };
    if (!whole(x0) || !whole(x1) || !whole(y0) || !whole(y1) || !whole(s0) || !whole(t0)) return std::nullopt;
    if (s1 - s0 != x1 - x0 || t1 - t0 != y1 - y0 || s0 < 0 || t0 < 0 || s1 > width || t1 > height) return std::nullopt;
    return Blit{int(x0), int(y0), int(x1), int(y1), int(s0), int(t0)};
}

bool sameRow(const soft::Row& a, const soft::Row& b, int count) {
    for (int k = 0; k < count; ++k)
        if (a.base[k] != b.base[k] || a.step[k] != b.step[k]) return false;
    return true;
}

bool sameColour(const eng::Color4& a, const eng::Color4& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

void findTexelSpans(SoftTexture& t) {
    TexelsInUse& in = t.inUse;
    in = {};
    if (t.width <= 0 || t.height <= 0 || t.rgba.size() < std::size_t(t.width) * std::size_t(t.height) * 4) return;
    in.rows.resize(std::size_t(t.height));
    const auto zero = [](const std::uint8_t* p) { return (p[0] | p[1] | p[2] | p[3]) == 0; };
    for (int y = 0; y < t.height; ++y) {
        const std::uint8_t* row = t.rgba.data() + std::size_t(y) * std::size_t(t.width) * 4;
        int first = 0, end = t.width;
        while (first < end && zero(row + std::size_t(first) * 4)) ++first;
        while (end > first && zero(row + std::size_t(end - 1) * 4)) --end;
        in.rows[std::size_t(y)] = {first, end};
        if (first == end) continue;
        const bool none = in.rowRange.first == in.rowRange.end;
        in.rowRange = {none ? y : in.rowRange.first, y + 1};
        in.columns = none ? TexelSpan{first, end} : TexelSpan{std::min(in.columns.first, first), std::max(in.columns.end, end)};
    }
}

void SoftCanvas::resize(int width, int height, bool topRowFirst) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    const std::size_t n = std::size_t(width_) * std::size_t(height_);
    colour_.resize(n * 4);
    stencil_.resize(n);
    stride_ = std::ptrdiff_t(width_) * 4;
    base_ = colour_.data();
    if (topRowFirst && height_ > 0) {
        base_ += std::ptrdiff_t(height_ - 1) * stride_;
        stride_ = -stride_;
    }
}

void SoftCanvas::useMemory(std::uint8_t* top, int width, int height, std::ptrdiff_t pitch) {
    width_ = top ? std::max(0, width) : 0;
    height_ = top ? std::max(0, height) : 0;
    colour_ = {};
    stencil_.resize(std::size_t(width_) * std::size_t(height_));
    base_ = height_ > 0 ? top + std::ptrdiff_t(height_ - 1) * pitch : nullptr;
    stride_ = -pitch;
}

PixelRect SoftCanvas::clipped(const PixelRect& r) const {
    PixelRect c{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width_), std::min(r.y1, height_)};
    if (c.empty()) return {};
    return c;
}

void SoftCanvas::fill(const PixelRect& r, eng::Color4 c) {
    const PixelRect a = clipped(r);
    if (a.empty()) return;
    if (blueFirst_) std::swap(c.r, c.b);
    const std::uint8_t px[4] = {c.r, c.g, c.b, c.a};
    for (int y = a.y0; y < a.y1; ++y) {
        std::uint8_t* d = base_ + rowOffset(y) + std::size_t(a.x0) * 4;
        for (int x = a.x0; x < a.x1; ++x, d += 4) std::memcpy(d, px, 4);
    }
}

void SoftCanvas::clearStencil(const PixelRect& r) {
    const PixelRect a = clipped(r);
    for (int y = a.y0; y < a.y1; ++y)
        std::memset(stencil_.data() + std::size_t(y) * std::size_t(width_) + std::size_t(a.x0), 0, std::size_t(a.x1 - a.x0));
}

void SoftCanvas::copyFrom(const SoftCanvas& other, const PixelRect& r) {
    if (&other == this) return;
    PixelRect a = clipped(r);
    a.x1 = std::min(a.x1, other.width_);
    a.y1 = std::min(a.y1, other.height_);
    if (a.empty()) return;
    // Row after row the way this canvas lies in memory: a cold copy runs at the memory's speed
    // only forwards (and through both canvases where they lie alike).
    const bool down = stride_ < 0;
    for (int i = 0; i < a.y1 - a.y0; ++i) {
        const int y = down ? a.y1 - 1 - i : a.y0 + i;
        std::memcpy(base_ + rowOffset(y) + std::size_t(a.x0) * 4, other.base_ + other.rowOffset(y) + std::size_t(a.x0) * 4,
                    std::size_t(a.x1 - a.x0) * 4);
    }
}

void SoftCanvas::drawQuad(const eng::Vertex (&v)[4], const SoftTexture* texture, bool nearest, SoftBlend blend,
                          const SoftStencil& stencil, const PixelRect& clip) {
    const PixelRect area = clipped(clip);
    if (area.empty()) return;
    for (const eng::Vertex& c : v)
        if (!(std::abs(c.x) <= kMaxCoord && std::abs(c.y) <= kMaxCoord)) return;  // NaN fails too

    soft::Shade shade;
    static const std::uint8_t kWhite[4] = {255, 255, 255, 255};
    if (texture) {
        if (texture->width <= 0 || texture->height <= 0 ||
            texture->rgba.size() < std::size_t(texture->width) * std::size_t(texture->height) * 4)
            return;
        const bool spansKnown = texture->inUse.rows.size() == std::size_t(texture->height);
        shade.tex = {texture->rgba.data(), texture->width, texture->height, spansKnown ? texture->inUse.rows.data() : nullptr};
    } else {
        shade.tex = {kWhite, 1, 1};
        nearest = true;
    }
    shade.nearest = nearest;
    shade.blend = blend;
    shade.mode = stencil.mode;
    shade.ref = stencil.ref;
    if (stencil.mode == SoftStencil::Mode::Mark || stencil.mode == SoftStencil::Mode::Unmark) {
        // The least texel alpha that counts.
        int least = 0;
        while (least < 256 && !(static_cast<float>(least) / 255.0f > stencil.threshold)) ++least;
        shade.leastAlpha = least;
        shade.newStencil = stencil.mode == SoftStencil::Mode::Mark ? std::uint8_t(std::min(255, stencil.ref + 1))
                                                                   : std::uint8_t(std::max(0, stencil.ref - 1));
    }
    shade.skipsZeros = !generalOnly_ && blend != SoftBlend::Opaque && (stencil.mode == SoftStencil::Mode::Off || stencil.mode == SoftStencil::Mode::Use);
    const bool uniform = sameColour(v[0].color, v[1].color) && sameColour(v[0].color, v[2].color) && sameColour(v[0].color, v[3].color);
    shade.colour = !uniform ? soft::Colour::Varying
                   : sameColour(v[0].color, eng::Color4{255, 255, 255, 255}) ? soft::Colour::White
                                                                             : soft::Colour::Uniform;
    shade.uniform[0] = v[0].color.r, shade.uniform[1] = v[0].color.g, shade.uniform[2] = v[0].color.b, shade.uniform[3] = v[0].color.a;
    if (blueFirst_) std::swap(shade.uniform[0], shade.uniform[2]);

    if (texture && !generalOnly_ && stencil.mode == SoftStencil::Mode::Off && shade.colour != soft::Colour::Varying) {
        if (const std::optional<Blit> b = blitOf(v, shade.tex.width, shade.tex.height)) {
            const soft::SpanPlan plan = soft::planSpans(shade, false);
            const bool narrow = shade.skipsZeros && shade.tex.rows;
            for (int y = std::max(b->y0, area.y0), end = std::min(b->y1, area.y1); y < end; ++y) {
                const int t = b->t0 + (b->y1 - 1 - y);
                // Texel columns: those the quad shows, within the clip, and (blending) not all zero.
                int first = b->s0 + std::max(0, area.x0 - b->x0), last = b->s0 + std::min(b->x1, area.x1) - b->x0;
                if (narrow) first = std::max(first, shade.tex.rows[t].first), last = std::min(last, shade.tex.rows[t].end);
                if (first >= last) continue;
                std::uint8_t* d = base_ + rowOffset(y) + std::ptrdiff_t(b->x0 + first - b->s0) * 4;
                plan.exact(shade, d, last - first, shade.tex.rgba + (std::size_t(t) * std::size_t(shade.tex.width) + std::size_t(first)) * 4, 1);
            }
            return;
        }
    }

    Corner corners[4];
    for (int i = 0; i < 4; ++i) {
        const eng::Vertex& s = v[i];
        Corner& c = corners[i];
        c.x = s.x, c.y = s.y;
        c.fx = roundToGrid(double(s.x) * kSub);
        c.fy = roundToGrid(double(s.y) * kSub);
        c.a[0] = double(s.u) * shade.tex.width - 0.5;
        c.a[1] = double(s.v) * shade.tex.height - 0.5;
        c.a[2] = s.color.r, c.a[3] = s.color.g, c.a[4] = s.color.b, c.a[5] = s.color.a;
        if (blueFirst_) std::swap(c.a[2], c.a[4]);
    }
    soft::Target target{base_, stencil_.data(), width_, stride_, area.x1};
    const soft::SpanPlan plan = soft::planSpans(shade, generalOnly_);
    const int attrs = shade.colour == soft::Colour::Varying ? soft::kAttrs : 2;
    Triangle tris[2] = {Triangle(corners[0], corners[1], corners[2], attrs), Triangle(corners[2], corners[1], corners[3], attrs)};
    int yStart[2], yEnd[2];
    for (int i = 0; i < 2; ++i) {
        yStart[i] = tris[i].ok() ? tris[i].firstRow(area.y0) : area.y1;
        yEnd[i] = tris[i].ok() ? tris[i].endRow(area.y1) : area.y1;
    }
    const int yFirst = std::min(yStart[0], yStart[1]), yLast = std::max(yEnd[0], yEnd[1]);
    // Both halves on one plane: a row's values are found once, for either.
    bool onePlane = tris[0].ok() && tris[1].ok() && tris[0].samePlanes(tris[1], attrs);
    if (!onePlane && tris[0].ok() && tris[1].ok() && tris[0].fits(corners[3], attrs, kPlaneTolerance)) {
        tris[1].sharePlanes(tris[0], attrs);
        onePlane = true;
    }
    // Spans wait in a queue, drawn a queue at a time (see drawSpans).
    constexpr int kQueued = 32;
    soft::Span queue[kQueued];
    int queued = 0;
    if (onePlane && shade.skipsZeros && shade.tex.rows) {
        if (const std::optional<InsideQuad> in = InsideQuad::of(tris[0], corners, *texture, width_)) {
            for (int y = std::max(in->firstRow(), yFirst), end = std::min(in->endRow(), yLast); y < end; ++y) {
                soft::Span& span = queue[queued];
                span.y = y, span.x0 = area.x0, span.x1 = area.x1;
                in->span(y, span.x0, span.x1);
                if (span.x0 >= span.x1) continue;
                tris[0].rowStart(y, attrs, span.row);
                if (++queued == kQueued) {
                    soft::drawSpans(shade, plan, target, queue, queued, true);
                    queued = 0;
                }
            }
            soft::drawSpans(shade, plan, target, queue, queued, true);
            return;
        }
    }
    // Row by row through both triangles; in each row the first triangle's pixels are drawn
    // before the second's, as GL does where they overlap. Where the two spans meet and their
    // values run on alike (the usual quad), they are drawn as one.
    std::optional<Triangle::Rows> walk[2];
    for (int i = 0; i < 2; ++i)
        if (yStart[i] < yEnd[i]) walk[i].emplace(tris[i], yStart[i]);
    const auto push = [&](int y, int x0, int x1) -> soft::Row& {
        soft::Span& s = queue[queued++];
        s.y = y, s.x0 = x0, s.x1 = x1;
        return s.row;
    };
    soft::Row row[2];  // only the first `attrs` values are set and read
    for (int y = yFirst; y < yLast; ++y) {
        int x0[2] = {0, 0}, x1[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            if (!walk[i] || y < yStart[i] || y >= yEnd[i]) continue;
            walk[i]->span(area.x0, area.x1, x0[i], x1[i]);
            walk[i]->next();
        }
        const bool first = x0[0] < x1[0], second = x0[1] < x1[1], both = first && second;
        if (!first && !second) continue;
        if (queued > kQueued - 2) {
            soft::drawSpans(shade, plan, target, queue, queued);
            queued = 0;
        }
        const bool adjacent = both && (x1[0] == x0[1] || x1[1] == x0[0]);
        if (onePlane) {
            if (adjacent) {
                tris[0].rowStart(y, attrs, push(y, std::min(x0[0], x0[1]), std::max(x1[0], x1[1])));
                continue;
            }
            soft::Row& r = push(y, first ? x0[0] : x0[1], first ? x1[0] : x1[1]);
            tris[0].rowStart(y, attrs, r);
            if (both) push(y, x0[1], x1[1]) = r;
            continue;
        }
        if (first) tris[0].rowStart(y, attrs, row[0]);
        if (second) tris[1].rowStart(y, attrs, row[1]);
        if (adjacent && sameRow(row[0], row[1], attrs)) {
            push(y, std::min(x0[0], x0[1]), std::max(x1[0], x1[1])) = row[0];
            continue;
        }
        for (int i = 0; i < 2; ++i)
            if (x0[i] < x1[i]) push(y, x0[i], x1[i]) = row[i];
    }
    soft::drawSpans(shade, plan, target, queue, queued);
}

}  // namespace plat
