#include "engine/input/PointerPose.h"

#include <cmath>

namespace eng {

namespace {
constexpr float kMirrorSlack = 4.0f;   // design units of hysteresis around the mirroring point
constexpr float kTurnStep = 5.0f;      // degrees between the turns tried
constexpr float kMostTurn = 120.0f;
constexpr float kEnough = 0.8f;        // a share of the hand that shows it well
constexpr float kNearBest = 0.02f;     // a share this close to the best possible is as good
constexpr int kSamples = 12;           // per side of the picture, to measure what shows
}  // namespace

namespace {
// The share of the picture on the area; with `belowOnly`, the share not below its bottom edge.
float shareShown(Vec2 at, Size area, const HandShape& hand, PointerPose pose, bool belowOnly) {
    const float w = hand.picture.width, h = hand.picture.height;
    if (!(w > 0) || !(h > 0)) return 1.0f;
    const float rad = pose.turn * 3.14159265f / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    int inside = 0;
    for (int i = 0; i < kSamples; ++i) {
        for (int j = 0; j < kSamples; ++j) {
            // A point of the picture, from its hot spot, y up.
            float x = ((i + 0.5f) / kSamples - hand.hotSpot.x) * w;
            const float y = ((j + 0.5f) / kSamples - hand.hotSpot.y) * h;
            if (pose.mirrored) x = -x;
            const float px = at.x + x * c - y * s;
            const float py = at.y + x * s + y * c;
            if (py >= 0 && (belowOnly || (px >= 0 && px <= area.width && py <= area.height))) ++inside;
        }
    }
    return static_cast<float>(inside) / (kSamples * kSamples);
}
}  // namespace

float handOnScreen(Vec2 at, Size area, const HandShape& hand, PointerPose pose) {
    return shareShown(at, area, hand, pose, false);
}

PointerPose pointerPoseAt(Vec2 at, Size area, const HandShape& hand, PointerPose before) {
    PointerPose pose;
    // Mirrored once the part of the hand right of its hot spot would pass the right edge.
    const float reach = (1.0f - hand.hotSpot.x) * hand.picture.width;
    const float edge = area.width - reach;
    pose.mirrored = before.mirrored ? at.x > edge - kMirrorSlack : at.x > edge + kMirrorSlack;
    // Turned towards the top (counter-clockwise, or clockwise when mirrored) where the bottom
    // edge would hide it: the least turn that keeps enough above that edge, or about the most
    // that any turn keeps. The other edges hide only a little of the hand, mirrored or not.
    const float sign = pose.mirrored ? -1.0f : 1.0f;
    auto above = [&](float t) { return shareShown(at, area, hand, {pose.mirrored, sign * t}, true); };
    if (above(0) >= kEnough) return pose;
    float best = 0;
    for (float t = 0; t <= kMostTurn; t += kTurnStep) best = std::fmax(best, above(t));
    const float wanted = std::fmin(kEnough, best - kNearBest);
    for (float t = 0; t <= kMostTurn; t += kTurnStep) {
        if (above(t) >= wanted) {
            pose.turn = sign * t;
            break;
        }
    }
    return pose;
}

}  // namespace eng
