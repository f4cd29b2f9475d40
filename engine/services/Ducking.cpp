#include "engine/services/Ducking.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Decibels a fade over the whole depth in `duration` seconds covers in `dt`; a fade of no length is a step.
float fade(float depth, float duration, float dt) {
    if (dt <= 0) return 0.0f;
    return duration > 0 ? -depth * dt / duration : -depth;
}
}  // namespace

float Ducking::advance(bool speaking, float seconds) {
    const float dt = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    const float depth = std::min(shape_.depthDb, 0.0f);
    if (speaking) {
        quiet_ = 0.0f;
        db_ = std::max(depth, db_ - fade(depth, shape_.downSeconds, dt));
    } else {
        // The hold counts from the end of the line; the part of this step beyond it fades up.
        const float held = std::min(dt, std::max(0.0f, shape_.holdSeconds - quiet_));
        quiet_ = std::min(quiet_ + dt, shape_.holdSeconds);
        db_ = std::min(0.0f, db_ + fade(depth, shape_.upSeconds, dt - held));
    }
    return gain();
}

float Ducking::gain() const { return std::pow(10.0f, db_ / 20.0f); }

}  // namespace eng
