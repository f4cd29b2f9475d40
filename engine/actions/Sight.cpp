/*
 * Converts motion in node units into time or distance that matters on screen. A speed is scaled to
 * pixels per second to find when a pixel has been crossed, while turns and resizes are first
 * converted to the path of the drawing's farthest point, measured from the anchor over the visible
 * subtree. An infinite scale stands for seeing every change and is carried over when a sight is
 * made for another node.
 */
#include "engine/actions/Sight.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Node.h"

namespace eng {

namespace {
// The larger of the lengths an affine map gives the two unit axes: how much it magnifies.
double magnification(const Affine& m) {
    return std::max(std::hypot(static_cast<double>(m.a), static_cast<double>(m.b)),
                    std::hypot(static_cast<double>(m.c), static_cast<double>(m.d)));
}

// The box of a node's drawing, its content and every child's, in the node's own coordinates.
Rect drawnBox(const Node& n) {
    const Size size = n.contentSize();
    // Starts from the node's own content, so the box covers it even when all children lie
    // elsewhere.
    float x0 = 0, y0 = 0, x1 = size.width, y1 = size.height;
    for (const auto& c : n.children()) {
        // A hidden child is skipped with its whole subtree.
        if (!c->visible()) continue;
        const Rect r = c->nodeToParent().applyToBox(drawnBox(*c));
        x0 = std::min(x0, r.minX());
        y0 = std::min(y0, r.minY());
        x1 = std::max(x1, r.maxX());
        y1 = std::max(y1, r.maxY());
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

double Sight::secondsToShow(double unitsPerSecond) const {
    // Must come first: zero speed times infinity is NaN, which the next test would report as never
    // showing.
    if (!std::isfinite(pixelsPerUnit)) return 0.0;
    const double pixelsPerSecond = std::abs(unitsPerSecond) * pixelsPerUnit;
    if (!(pixelsPerSecond > 0)) return std::numeric_limits<double>::infinity();
    // 50 units a second at 2 pixels a unit is 100 pixels a second, so 0.01 s.
    return kPixel / pixelsPerSecond;
}

double Sight::reach() const {
    if (!node) return 0.0;
    const Rect box = drawnBox(*node);
    const Size size = node->contentSize();
    const double ax = static_cast<double>(node->anchor().x) * size.width;
    const double ay = static_cast<double>(node->anchor().y) * size.height;
    // The farther side on each axis gives the farthest corner, which sweeps the widest arc.
    const double dx = std::max(std::abs(box.minX() - ax), std::abs(box.maxX() - ax));
    const double dy = std::max(std::abs(box.minY() - ay), std::abs(box.maxY() - ay));
    return std::hypot(dx, dy);
}

double Sight::turned(double degrees) const {
    const double scale = node ? std::max(std::abs(node->scaleX()), std::abs(node->scaleY())) : 1.0;
    // Arc length is angle times radius: 90 degrees at reach 100 and scale 1 moves about 157 units.
    return std::abs(degrees) * std::numbers::pi / 180.0 * reach() * scale;
}

Sight Sight::of(const Node& other) const {
    Sight s;
    s.pixelsPerDesignUnit = pixelsPerDesignUnit;
    s.node = &other;
    if (std::isfinite(pixelsPerDesignUnit))
        s.pixelsPerUnit = other.parent() ? pixelsPerDesignUnit * magnification(other.parent()->nodeToWorld()) : pixelsPerDesignUnit;
    return s;
}

}  // namespace eng
