#pragma once

namespace plat {

// A rectangle of pixels, x0 ≤ x < x1 and y0 ≤ y < y1, y counted from the bottom row (as GL does).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    [[nodiscard]] bool empty() const { return x1 <= x0 || y1 <= y0; }
    [[nodiscard]] long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
};

}  // namespace plat
