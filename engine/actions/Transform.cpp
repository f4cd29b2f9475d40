/*
 * Animates a node's position, scale, rotation, opacity and colour by interpolating between a value
 * captured at start and a goal. Start must run before update or the quiet queries, because they
 * all use the captured value and target. Updates write absolute values computed from progress, so
 * steps can be skipped or rewound without accumulating drift. The quiet queries tell how long the
 * result stays visually the same: geometry assumes even speed and asks the sight for the time to a
 * pixel, while opacity and colour wait for the next rounded byte.
 */
#include "engine/actions/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace eng {

namespace {
// Progress is not clamped, so an overshooting easing carries the value past its goal and back.
float lerp(float a, float b, double p) { return static_cast<float>(a + (b - a) * p); }
std::uint8_t lerpByte(std::uint8_t a, std::uint8_t b, double p) {
    const double v = a + (static_cast<double>(b) - a) * p;
    // Rounds to nearest, so 0 to 255 at half way gives 128, and clamps because overshoot would
    // otherwise wrap around in a byte.
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Quiet spans of an action that moves its drawing `units` (in the parent's coordinates) evenly
// over its length: ahead of `t` (never past the end) and back from it.
double evenAhead(const TimedAction& a, double t, double units, const Sight& sight) {
    // Even speed makes the wait independent of t except near the end: 100 units in 2 s at one
    // pixel a unit is quiet for 0.02 s, or for the time left if that is shorter.
    const double left = std::max(0.0, a.duration() - t);
    if (a.duration() <= 0) return 0.0;
    return std::min(left, sight.secondsToShow(units / a.duration()));
}
double evenBehind(const TimedAction& a, double t, double units, const Sight& sight) {
    if (a.duration() <= 0) return 0.0;
    // Capped at t because nothing lies before the start; this also turns the infinity of a
    // motionless action into a finite span.
    return std::clamp(sight.secondsToShow(units / a.duration()), 0.0, std::max(0.0, t));
}

double distance(Vec2 a, Vec2 b) { return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y); }

// Seconds from `t` (ahead, or back when `back`) until a byte going evenly from `a` to `b` over
// the action shows another value than at `t` (the values are rounded to the nearest).
double byteSteady(const TimedAction& act, double t, std::uint8_t a, std::uint8_t b, bool back) {
    const double d = act.duration();
    // An unchanging byte is quiet right up to the start or end, and leaving here keeps the
    // division by span below away from zero.
    if (a == b) return back ? std::max(0.0, t) : std::max(0.0, d - t);
    if (d <= 0) return 0.0;
    const double span = static_cast<double>(b) - a;
    const double shown = static_cast<double>(lerpByte(a, b, std::clamp(t / d, 0.0, 1.0)));
    // The value crosses the edge of the step shown at progress p of value = a + span * p; a
    // hair inside it, so that rounding never runs a frame late.
    constexpr double kInside = 1e-6;
    // Going ahead on a rising value or back on a falling one crosses the upper edge, otherwise the
    // lower. From 0 to 100 over 1 s at t = 0.5 the byte is 50, the upper edge lies just under
    // 50.5, and about 0.005 s remain.
    const double edge = (span > 0) != back ? shown + 0.5 - kInside : shown - 0.5 + kInside;
    const double at = std::clamp((edge - a) / span, 0.0, 1.0) * d;
    return back ? std::max(0.0, t - at) : std::max(0.0, std::min(at, d) - t);
}
}  // namespace

void MoveTo::start(Node* target) { TimedAction::start(target); from_ = target->position(); }
void MoveTo::update(double p) {
    // Overwrites the position, so moves made by others meanwhile are lost, unlike in MoveBy.
    target_->setPosition(lerp(from_.x, to_.x, p), lerp(from_.y, to_.y, p));
}

double MoveTo::quietAt(double t, const Sight& s) const { return evenAhead(*this, t, distance(from_, to_), s); }
double MoveTo::quietBefore(double t, const Sight& s) const { return evenBehind(*this, t, distance(from_, to_), s); }

void MoveBy::start(Node* target) {
    TimedAction::start(target);
    previous_ = target->position();
    startX_ = previous_.x;
    startY_ = previous_.y;
}
void MoveBy::update(double p) {
    const Vec2 now = target_->position();
    // Any difference from the position last written came from someone else and is added to the
    // start, so several moves can combine. With a delta of 100, half way writes 50; if another
    // action makes it 60, the start becomes 10 and the end 110.
    startX_ += static_cast<double>(now.x) - previous_.x;
    startY_ += static_cast<double>(now.y) - previous_.y;
    // Keeps the same float values that are handed to the node, so rounding is not taken for an
    // outside move on the next update.
    previous_ = {static_cast<float>(startX_ + delta_.x * p), static_cast<float>(startY_ + delta_.y * p)};
    target_->setPosition(previous_);
}

// Only this action's own delta counts here; moves by others have their own quiet spans.
double MoveBy::quietAt(double t, const Sight& s) const { return evenAhead(*this, t, distance({}, delta_), s); }
double MoveBy::quietBefore(double t, const Sight& s) const { return evenBehind(*this, t, distance({}, delta_), s); }

void ScaleTo::start(Node* target) {
    TimedAction::start(target);
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
}
void ScaleTo::update(double p) { target_->setScale(lerp(fromX_, toX_, p), lerp(fromY_, toY_, p)); }

// The axis that changes more decides, so the estimate errs towards an earlier frame.
double ScaleTo::resizedBy(const Sight& s) const { return s.resized(std::max(std::abs(toX_ - fromX_), std::abs(toY_ - fromY_))); }
double ScaleTo::quietAt(double t, const Sight& s) const { return evenAhead(*this, t, resizedBy(s), s); }
double ScaleTo::quietBefore(double t, const Sight& s) const { return evenBehind(*this, t, resizedBy(s), s); }

void RotateBy::start(Node* target) { TimedAction::start(target); from_ = target->rotation(); }
// The angle is not reduced to one turn, so 720 degrees makes two full turns.
void RotateBy::update(double p) { target_->setRotation(static_cast<float>(from_ + by_ * p)); }

double RotateBy::quietAt(double t, const Sight& s) const { return evenAhead(*this, t, s.turned(by_), s); }
double RotateBy::quietBefore(double t, const Sight& s) const { return evenBehind(*this, t, s.turned(by_), s); }

void RotateTo::start(Node* target) { TimedAction::start(target); from_ = target->rotation(); }
// Interpolates the plain numbers and does not look for the shorter way: from 350 to 10 it turns
// back through 180.
void RotateTo::update(double p) { target_->setRotation(lerp(from_, to_, p)); }

double RotateTo::quietAt(double t, const Sight& s) const { return evenAhead(*this, t, s.turned(to_ - from_), s); }
double RotateTo::quietBefore(double t, const Sight& s) const { return evenBehind(*this, t, s.turned(to_ - from_), s); }

void FadeTo::start(Node* target) { TimedAction::start(target); from_ = target->opacity(); }
void FadeTo::update(double p) { target_->setOpacity(lerpByte(from_, to_, p)); }

// The sight is not used, since a change of one byte counts as visible at any drawn size.
double FadeTo::quietAt(double t, const Sight&) const { return byteSteady(*this, t, from_, to_, false); }
double FadeTo::quietBefore(double t, const Sight&) const { return byteSteady(*this, t, from_, to_, true); }

void TintTo::start(Node* target) { TimedAction::start(target); from_ = target->color(); }
void TintTo::update(double p) {
    target_->setColor({lerpByte(from_.r, to_.r, p), lerpByte(from_.g, to_.g, p), lerpByte(from_.b, to_.b, p)});
}

double TintTo::steady(double t, bool back) const {
    // The first channel to change ends the span: with red going 0 to 100 and green 0 to 10, red
    // steps sooner and decides.
    return std::min({byteSteady(*this, t, from_.r, to_.r, back), byteSteady(*this, t, from_.g, to_.g, back),
                     byteSteady(*this, t, from_.b, to_.b, back)});
}
double TintTo::quietAt(double t, const Sight&) const { return steady(t, false); }
double TintTo::quietBefore(double t, const Sight&) const { return steady(t, true); }

}  // namespace eng
