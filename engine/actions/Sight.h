#pragma once
#include <cmath>
#include <limits>

namespace eng {

class Node;

// How large a node is drawn, so that its actions can tell when a change will show on screen: a
// move, a resize or a turn once it shifts the drawing by a pixel (colours, opacity and pictures
// at each step of their own). The default sees every change at once.
struct Sight {
    static constexpr double kEveryChange = std::numeric_limits<double>::infinity();
    // Screen pixels per unit of the node's parent's coordinates (kEveryChange: any change shows).
    double pixelsPerUnit = kEveryChange;
    // Screen pixels per unit of the scene's design coordinates.
    double pixelsPerDesignUnit = kEveryChange;
    // The node the actions change (for the reach of its drawing); may be null.
    const Node* node = nullptr;

    // Seconds until a point moving `unitsPerSecond` in the parent's coordinates has moved a
    // pixel on screen (0 when every change shows; infinity when it does not move).
    [[nodiscard]] double secondsToShow(double unitsPerSecond) const;
    // How far the node's drawing (its content and its children's) reaches from its anchor, in
    // its own units: what a resize or a turn moves.
    [[nodiscard]] double reach() const;
    // How far, in the parent's units, the drawing's farthest point moves when the node's scale
    // changes by `change`, or when it turns by `degrees`.
    [[nodiscard]] double resized(double change) const { return std::abs(change) * reach(); }
    [[nodiscard]] double turned(double degrees) const;
    // The sight of another node of the same scene (a timeline moves several).
    [[nodiscard]] Sight of(const Node& other) const;

    // A move on screen smaller than this many pixels is not worth a frame.
    static constexpr double kPixel = 1.0;
};

}  // namespace eng
