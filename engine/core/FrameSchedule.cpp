#include "engine/core/FrameSchedule.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace eng {

namespace {
// Seconds by which a due time may be missed through rounding (frame intervals are floats,
// timers and actions count as due this close to their time).
constexpr double kSlack = 1e-6;
}  // namespace

void FrameSchedule::restart(double now) {
    lastFrame_ = now - engine_.scenes.frameInterval();
    quietFrames_ = 0;
    begun_ = false;
}

void FrameSchedule::beginFrame(double now) {
    if (begun_) return;
    begun_ = true;
    const double interval = engine_.scenes.frameInterval();
    // The frames due by now would each have changed nothing; the one run now comes after them
    // (early when input woke the loop, by less than a frame).
    const double due = std::floor((now - lastFrame_) / interval);
    const double passed = std::clamp(due, 0.0, quietFrames_);
    quietFrames_ = 0;
    if (passed > 0) engine_.passQuietTime(passed * interval);
    lastFrame_ += (passed + 1) * interval;
}

double FrameSchedule::planNext(double now, bool busy) {
    begun_ = false;
    const double interval = engine_.scenes.frameInterval();
    // A frame that ran late starts a new schedule rather than being caught up.
    if (lastFrame_ + interval < now - interval) lastFrame_ = now - interval;
    const double quiet = busy ? 0.0 : engine_.quietFor();
    // The frame whose tick reaches the end of the quiet span is the first that may change.
    const double frames = quiet <= 0 ? 1.0 : std::max(1.0, std::ceil((quiet - kSlack) / interval));
    quietFrames_ = frames - 1;
    return std::isinf(frames) ? kNever : lastFrame_ + frames * interval;
}

}  // namespace eng
