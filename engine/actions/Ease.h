#pragma once
#include <functional>

#include "engine/actions/Action.h"

namespace eng {

// Easing curves over progress 0..1 (in-out forms: slow at both ends).
namespace easing {
[[nodiscard]] double cubicInOut(double t);
[[nodiscard]] double bounceInOut(double t);
[[nodiscard]] double exponentialInOut(double t);
[[nodiscard]] double circleInOut(double t);
[[nodiscard]] double elasticInOut(double t, double period);
}  // namespace easing

// Applies an easing curve to the whole inner action as one timeline.
class Eased : public TimedAction {
public:
    using Curve = std::function<double(double)>;
    Eased(TimedActionPtr inner, Curve curve);
    void start(Node* target) override;
    void stop() override;
    void update(double p) override;
    // Quiet while the eased time stays inside the inner action's quiet span, on either side
    // (the curve is followed in steps of a quarter of a 60 Hz frame).
    [[nodiscard]] double quietAt(double t, const Sight& sight) const override;
    [[nodiscard]] bool onlyLooks() const override { return inner_ && inner_->onlyLooks(); }

    [[nodiscard]] static std::shared_ptr<Eased> cubicInOut(TimedActionPtr inner);
    [[nodiscard]] static std::shared_ptr<Eased> bounceInOut(TimedActionPtr inner);
    [[nodiscard]] static std::shared_ptr<Eased> exponentialInOut(TimedActionPtr inner);
    [[nodiscard]] static std::shared_ptr<Eased> circleInOut(TimedActionPtr inner);
    [[nodiscard]] static std::shared_ptr<Eased> elasticInOut(TimedActionPtr inner, double period = 0.3);

private:
    TimedActionPtr inner_;
    Curve curve_;
};

}  // namespace eng
