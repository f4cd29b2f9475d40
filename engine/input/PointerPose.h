#pragma once
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"

namespace eng {

// The picture the pointer is drawn with: its size in design units and its hot spot (the point
// that points) as a fraction of it, from its bottom-left corner.
struct HandShape {
    Size picture;
    Vec2 hotSpot;
};

// How the hand is drawn at a place: mirrored left to right, and turned about its hot spot,
// counter-clockwise in degrees, so that most of it stays on the screen at every edge and corner.
struct PointerPose {
    bool mirrored = false;
    float turn = 0;
};

// The pose at `at` in an area of `area`: mirrored near the right edge (with a little hysteresis
// around `before`, so a mouse that wobbles there does not flicker it), and turned upwards by the
// least angle that shows about as much of the hand as can be shown near the bottom edge.
[[nodiscard]] PointerPose pointerPoseAt(Vec2 at, Size area, const HandShape& hand, PointerPose before);

// The share (0..1) of the hand's picture that lies on the area, in that pose.
[[nodiscard]] float handOnScreen(Vec2 at, Size area, const HandShape& hand, PointerPose pose);

}  // namespace eng
