#include "engine/actions/Composite.h"

#include <algorithm>
#include <cmath>

namespace eng {

// ---- Sequence ----

double Sequence::total(const std::vector<TimedActionPtr>& steps) {
    double d = 0;
    for (const auto& s : steps) d += s ? s->duration() : 0;
    return d;
}

Sequence::Sequence(std::vector<TimedActionPtr> steps) : TimedAction(total(steps)) {
    std::erase(steps, nullptr);
    steps_ = std::move(steps);
    double t = 0;
    for (const auto& s : steps_) ends_.push_back(t += s->duration());
}

void Sequence::start(Node* target) {
    TimedAction::start(target);
    begun_.assign(steps_.size(), false);
    current_ = -1;
}

void Sequence::stop() {
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        if (begun_[i]) steps_[i]->stop();
    }
    TimedAction::stop();
}

void Sequence::begin(std::size_t i) {
    if (!begun_[i]) {
        begun_[i] = true;
        steps_[i]->start(target_);
    }
}

void Sequence::update(double p) {
    if (steps_.empty()) return;
    const double d = duration();
    const double t = p * d;
    const auto n = static_cast<int>(steps_.size());
    // The step whose time span holds t; at the very end the last one.
    int k = n - 1;
    if (p < 1.0) {
        for (int i = 0; i < n; ++i) {
            if (t < ends_[static_cast<std::size_t>(i)] - kTimeEpsilon) { k = i; break; }
        }
    }
    // Moving forwards: finish every step passed over.
    for (int i = std::max(current_, 0); i < k; ++i) {
        begin(static_cast<std::size_t>(i));
        steps_[static_cast<std::size_t>(i)]->update(1.0);
        if (stopped()) return;  // a callback stopped the whole sequence
    }
    // Moving backwards (easings that swing back): rewind the steps passed over.
    for (int i = current_; i > k; --i) steps_[static_cast<std::size_t>(i)]->update(0.0);

    current_ = k;
    const auto ki = static_cast<std::size_t>(k);
    begin(ki);
    const double startT = ends_[ki] - steps_[ki]->duration();
    double local = 1.0;
    if (steps_[ki]->duration() > 0) {
        local = (t - startT) / steps_[ki]->duration();
        if (p == 1.0) local = 1.0;  // exactly the end; beyond it an easing overshoots
        // Only the first and last step may see progress outside [0, 1] (overshooting easings).
        if (k > 0 && local < 0) local = 0;
        if (k < n - 1 && local > 1) local = 1;
    } else if (p < 1.0 && t < ends_[ki] - kTimeEpsilon) {
        local = 0.0;
    }
    steps_[ki]->update(local);
}

std::size_t Sequence::stepAt(double t) const {
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        if (t < ends_[i] - kTimeEpsilon) return i;
    }
    return steps_.size() - 1;
}

double Sequence::quietAt(double t, const Sight& sight) const {
    if (steps_.empty() || t >= duration() - kTimeEpsilon) return 0.0;
    const std::size_t k = stepAt(t);
    // A step that has not begun has not taken its start values yet: its first step counts.
    if (!begun_[k]) return 0.0;
    const double startT = ends_[k] - steps_[k]->duration();
    // The next step begins when this one ends.
    return std::min(steps_[k]->quietAt(t - startT, sight), ends_[k] - t);
}

double Sequence::quietBefore(double t, const Sight& sight) const {
    if (steps_.empty() || t >= duration() - kTimeEpsilon) return 0.0;
    const std::size_t k = stepAt(t);
    if (!begun_[k]) return 0.0;
    const double startT = ends_[k] - steps_[k]->duration();
    // Going back past this step's start rewinds the one before.
    return std::min(steps_[k]->quietBefore(t - startT, sight), std::max(0.0, t - startT));
}

// ---- Spawn ----

namespace {
double longest(const std::vector<TimedActionPtr>& parts) {
    double d = 0;
    for (const auto& s : parts) d = std::max(d, s ? s->duration() : 0.0);
    return d;
}
}  // namespace

Spawn::Spawn(std::vector<TimedActionPtr> parts) : TimedAction(longest(parts)) {
    std::erase(parts, nullptr);
    parts_ = std::move(parts);
}

void Spawn::start(Node* target) {
    TimedAction::start(target);
    for (auto& s : parts_) s->start(target);
}

void Spawn::stop() {
    for (auto& s : parts_) s->stop();
    TimedAction::stop();
}

void Spawn::update(double p) {
    const double t = p * duration();
    for (auto& s : parts_) {
        const double local = s->duration() > 0 ? std::min(1.0, t / s->duration()) : (p >= 1.0 || t >= 0 ? 1.0 : 0.0);
        s->update(p >= 1.0 ? 1.0 : local);
        if (stopped()) return;
    }
}

double Spawn::quietAt(double t, const Sight& sight) const {
    if (t >= duration() - kTimeEpsilon) return 0.0;
    double q = duration() - t;
    // Parts that have ended only hold their end state.
    for (const auto& s : parts_) {
        if (t < s->duration() - kTimeEpsilon) q = std::min(q, s->quietAt(t, sight));
    }
    return q;
}

// ---- Repeat ----

Repeat::Repeat(TimedActionPtr inner, std::uint32_t times)
    : TimedAction(inner ? inner->duration() * static_cast<double>(times) : 0), inner_(std::move(inner)), times_(times) {}

void Repeat::start(Node* target) {
    TimedAction::start(target);
    done_ = 0;
    if (inner_) inner_->start(target);
}

void Repeat::stop() {
    if (inner_) inner_->stop();
    TimedAction::stop();
}

void Repeat::update(double p) {
    if (!inner_ || times_ == 0) return;
    const double d = inner_->duration();
    if (d <= 0) {
        // A zero-length inner action runs all its times at once, up to a bound: repeating an
        // empty animation billions of times changes nothing but would stall the frame.
        constexpr std::uint64_t kMaxInstantRuns = 1000;
        if (p < 1.0) return;
        const std::uint64_t runs = std::min<std::uint64_t>(times_, kMaxInstantRuns);
        while (done_ < runs) {
            if (done_ > 0) inner_->start(target_);
            inner_->update(1.0);
            ++done_;
            if (stopped()) return;
        }
        return;
    }
    const double t = std::max(0.0, p) * duration();
    auto cycle = std::min<std::uint64_t>(static_cast<std::uint64_t>(std::floor(t / d + kTimeEpsilon)), times_);
    if (p >= 1.0) cycle = times_;
    // Finish every cycle passed since the last step, each with its own callbacks.
    while (cycle > done_) {
        inner_->update(1.0);
        if (stopped()) return;
        ++done_;
        if (done_ >= times_) return;
        inner_->start(target_);
    }
    const double local = std::clamp((t - static_cast<double>(done_) * d) / d, 0.0, 1.0);
    inner_->update(local);
}

double Repeat::quietAt(double t, const Sight& sight) const {
    if (!inner_ || times_ == 0 || t >= duration() - kTimeEpsilon) return 0.0;
    const double d = inner_->duration();
    if (d <= 0) return 0.0;
    const double local = t - std::floor(t / d) * d;
    return std::min(inner_->quietAt(local, sight), d - local);
}

double Repeat::quietBefore(double t, const Sight& sight) const {
    if (!inner_ || times_ == 0 || t >= duration() - kTimeEpsilon) return 0.0;
    const double d = inner_->duration();
    if (d <= 0) return 0.0;
    const double local = t - std::floor(t / d) * d;
    return std::min(inner_->quietBefore(local, sight), local);
}

// ---- RepeatForever ----

void RepeatForever::start(Node* target) {
    Action::start(target);
    if (inner_) inner_->start(target);
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

bool RepeatForever::step(double dt) {
    if (!inner_) return true;
    double left = dt;
    // Bounded so that a zero-length inner action cannot spin.
    for (int guard = 0; guard < 64 && !stopped(); ++guard) {
        if (!inner_->step(left)) return false;
        if (stopped()) return false;
        left = inner_->overshoot();
        inner_->start(target_);
        if (left <= 0 || inner_->duration() <= 0) return false;
    }
    return false;
}

}  // namespace eng
