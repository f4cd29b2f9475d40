#pragma once
#include <cmath>

#include "engine/core/Vec2.h"

namespace eng {

// How fast the keyboard and gamepad pointer travels, in design units per second. A direction
// key starts slowly (a short press moves a few units, for fine placing) and speeds up while it
// is held, so that crossing the 960 units of the design width takes about a second. A stick
// moves gently near its centre and at top speed at its rim.
struct PointerMotion {
    float startSpeed = 150.0f;
    float topSpeed = 1200.0f;
    float rampSeconds = 0.5f;  // from start to top speed
    float deadZone = 0.2f;     // of a stick's travel, ignored (sticks rarely rest at 0)

    // Speed after a direction has been held for `held` seconds.
    [[nodiscard]] float keySpeed(float held) const {
        if (held >= rampSeconds) return topSpeed;
        return startSpeed + (topSpeed - startSpeed) * (held < 0 ? 0 : held / rampSeconds);
    }

    // Velocity for a stick deflected by `v` (each axis -1..1, y up).
    [[nodiscard]] Vec2 stickVelocity(Vec2 v) const {
        const float m = v.length();
        if (m <= deadZone) return {};
        const float k = (m > 1 ? 1 : (m - deadZone) / (1 - deadZone));
        return v / m * (topSpeed * k * k);
    }

    // How far to deflect a stick for `speed` (0 .. topSpeed): the inverse of stickVelocity's curve.
    [[nodiscard]] float stickDeflection(float speed) const {
        if (speed <= 0) return 0;
        const float k = speed >= topSpeed ? 1 : std::sqrt(speed / topSpeed);
        return deadZone + (1 - deadZone) * k;
    }
};

}  // namespace eng
