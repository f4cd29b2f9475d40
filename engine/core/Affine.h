#pragma once
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"

namespace eng {

// A 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    [[nodiscard]] static constexpr Affine identity() { return {}; }
    [[nodiscard]] static constexpr Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    [[nodiscard]] static constexpr Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Positive degrees turn clockwise on screen (y axis up).
    [[nodiscard]] static Affine rotationClockwise(float degrees) {
        const double r = degrees * std::numbers::pi / 180.0;
        const auto cs = static_cast<float>(std::cos(r));
        const auto sn = static_cast<float>(std::sin(r));
        return {cs, -sn, sn, cs, 0, 0};
    }

    // (this * o) applies o first, then this.
    [[nodiscard]] constexpr Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    [[nodiscard]] constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    [[nodiscard]] Affine inverse() const {
        const float det = a * d - b * c;
        if (det == 0.0f) return identity();
        const float inv = 1.0f / det;
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }

    // The axis-aligned box around the transformed rectangle.
    [[nodiscard]] Rect applyToBox(const Rect& r) const {
        const Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                           apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Vec2& q : p) {
            x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace eng
