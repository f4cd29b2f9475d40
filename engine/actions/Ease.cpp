/*
 * Reshapes the timeline of an inner action: a curve turns linear progress into eased progress, and
 * the wrapper hands that value to the inner update. The value is passed on unclamped, so an inner
 * action must accept progress outside 0..1 and progress that runs backwards, as the elastic and
 * bounce curves produce. Starting and stopping are forwarded, so both share one target and
 * lifetime. The quiet span is found by walking the curve through the window the inner action
 * reports around its current time.
 */
#include "engine/actions/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace easing {

double cubicInOut(double t) {
    t *= 2;
    if (t < 1) return 0.5 * t * t * t;
    t -= 2;
    return 0.5 * (t * t * t + 2);
}

namespace {
double bounceOut(double t) {
    // Each branch moves t to the middle of its own parabola, and the pieces meet at 1: at t =
    // 1/2.75 the first gives 7.5625 / 7.5625 = 1.
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) { t -= 1.5 / 2.75; return 7.5625 * t * t + 0.75; }
    if (t < 2.5 / 2.75) { t -= 2.25 / 2.75; return 7.5625 * t * t + 0.9375; }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
}  // namespace

double bounceInOut(double t) {
    if (t < 0.5) return (1 - bounceOut(1 - t * 2)) * 0.5;
    return bounceOut(t * 2 - 1) * 0.5 + 0.5;
}

double exponentialInOut(double t) {
    // The powers never reach the ends exactly (the formula gives about 0.0005 at t = 0), so both
    // are pinned.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    t *= 2;
    if (t < 1) return 0.5 * std::pow(2.0, 10 * (t - 1));
    return 0.5 * (-std::pow(2.0, -10 * (t - 1)) + 2);
}

double circleInOut(double t) {
    // Outside 0..1 the circle has no value; hold the ends.
    t = std::clamp(t, 0.0, 1.0) * 2;
    if (t < 1) return -0.5 * (std::sqrt(1 - t * t) - 1);
    t -= 2;
    return 0.5 * (std::sqrt(std::max(0.0, 1 - t * t)) + 1);
}

double elasticInOut(double t, double period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    if (period <= 0) period = 0.3 * 1.5;
    const double s = period / 4;
    // Now -1..1, with the sign choosing the growing or the decaying swing. The quarter-period
    // shift s makes both halves give 0.5 at the middle.
    t = t * 2 - 1;
    const double twoPi = 2 * std::numbers::pi;
    if (t < 0) return -0.5 * std::pow(2.0, 10 * t) * std::sin((t - s) * twoPi / period);
    return std::pow(2.0, -10 * t) * std::sin((t - s) * twoPi / period) * 0.5 + 1;
}

}  // namespace easing

// The base is initialised before inner_, so the duration is read before the pointer is moved away.
Eased::Eased(TimedActionPtr inner, Curve curve)
    : TimedAction(inner ? inner->duration() : 0), inner_(std::move(inner)), curve_(std::move(curve)) {}

void Eased::start(Node* target) {
    TimedAction::start(target);
    if (inner_) inner_->start(target);
}

void Eased::stop() {
    if (inner_) inner_->stop();
    TimedAction::stop();
}

void Eased::update(double p) {
    // The end bypasses the curve, so the inner action gets exactly 1.0 even from a curve that ends
    // slightly off it; instant actions fire only from there.
    if (inner_) inner_->update(p >= 1.0 ? 1.0 : curve_(p));
}

double Eased::quietAt(double t, const Sight& sight) const {
    const double d = duration();
    if (!inner_ || d <= 0 || t >= d - kTimeEpsilon) return 0.0;
    const double from = curve_(t / d) * d;
    const double ahead = inner_->quietAt(from, sight);
    if (ahead <= 0) return 0.0;
    const double lowest = from - inner_->quietBefore(from, sight), highest = from + ahead;
    constexpr double kStep = 1.0 / 240;
    double q = 0;
    // Only whole steps that stayed inside the window are counted, so the answer errs short and
    // never reaches the end.
    while (t + q + kStep < d) {
        const double at = curve_((t + q + kStep) / d) * d;
        if (at < lowest || at > highest) break;
        q += kStep;
    }
    return q;
}

std::shared_ptr<Eased> Eased::cubicInOut(TimedActionPtr inner) {
    return std::make_shared<Eased>(std::move(inner), easing::cubicInOut);
}
std::shared_ptr<Eased> Eased::bounceInOut(TimedActionPtr inner) {
    return std::make_shared<Eased>(std::move(inner), easing::bounceInOut);
}
std::shared_ptr<Eased> Eased::exponentialInOut(TimedActionPtr inner) {
    return std::make_shared<Eased>(std::move(inner), easing::exponentialInOut);
}
std::shared_ptr<Eased> Eased::circleInOut(TimedActionPtr inner) {
    return std::make_shared<Eased>(std::move(inner), easing::circleInOut);
}
std::shared_ptr<Eased> Eased::elasticInOut(TimedActionPtr inner, double period) {
    return std::make_shared<Eased>(std::move(inner), [period](double t) { return easing::elasticInOut(t, period); });
}

}  // namespace eng
