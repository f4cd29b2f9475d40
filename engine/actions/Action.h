#pragma once
#include <memory>

#include "engine/actions/Sight.h"

namespace eng {

class Node;

// Something that changes a node over time. A node starts it (`runAction`), steps it once per
// frame while the node is in the running scene, and drops it once it is done or stopped.
class Action {
public:
    virtual ~Action() = default;

    // Binds the action to its node and captures start values.
    virtual void start(Node* target) { target_ = target; stopped_ = false; }
    // Advances by dt seconds; true when the action has finished.
    virtual bool step(double dt) = 0;
    // Stopped actions never step again.
    virtual void stop() { stopped_ = true; }

    // Seconds from now during which stepping this action changes nothing that shows on screen
    // (what it moves stays within a pixel of where it is drawn now, see Sight) and calls nothing
    // (a wait): the frame loop may sleep that long. 0 (the default): every step may.
    [[nodiscard]] virtual double quietFor(const Sight& /*sight*/) const { return 0.0; }
    // Whether the action only changes how its node looks and where it lies (place, size, turn,
    // opacity, tint, picture): no callbacks, no showing, hiding or removing. Such actions of a
    // hidden node change no frame, so the loop may sleep over them.
    [[nodiscard]] virtual bool onlyLooks() const { return false; }

    [[nodiscard]] bool stopped() const { return stopped_; }
    [[nodiscard]] Node* target() const { return target_; }
    [[nodiscard]] int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;

private:
    bool stopped_ = false;
    int tag_ = -1;
};

// An action of known length, driven by its progress from 0 to 1. Composite actions and
// easings call `update` directly with any progress, also backwards.
class TimedAction : public Action {
public:
    explicit TimedAction(double duration) : duration_(duration < 0 ? 0 : duration) {}

    void start(Node* target) override {
        Action::start(target);
        elapsed_ = 0;
        finished_ = false;
    }
    bool step(double dt) override;
    // Sets the state for progress p (0: start, 1: end; easings may go beyond).
    virtual void update(double p) = 0;

    [[nodiscard]] double quietFor(const Sight& sight) const override { return finished_ ? 0.0 : quietAt(elapsed_, sight); }
    // The same at `t` seconds into the action (composites ask their parts this way). Never
    // beyond the end of the action, whose last step may do something.
    [[nodiscard]] virtual double quietAt(double /*t*/, const Sight& /*sight*/) const { return 0.0; }
    // How far back from `t` the same quiet span reaches (easings may swing back over it).
    [[nodiscard]] virtual double quietBefore(double /*t*/, const Sight& /*sight*/) const { return 0.0; }

    [[nodiscard]] double duration() const { return duration_; }
    [[nodiscard]] double elapsed() const { return elapsed_; }
    // Time stepped past the end, handed on by repeats so that cycles keep their exact length.
    [[nodiscard]] double overshoot() const { return elapsed_ > duration_ ? elapsed_ - duration_ : 0.0; }

    // Steps within this much of the end count as the end (float frame intervals).
    static constexpr double kTimeEpsilon = 1e-7;

protected:
    // For actions whose length is known only once their contents are (before they start).
    void setDuration(double d) { duration_ = d < 0 ? 0 : d; }

private:
    double duration_;
    double elapsed_ = 0;
    bool finished_ = false;
};

using TimedActionPtr = std::shared_ptr<TimedAction>;

inline bool TimedAction::step(double dt) {
    if (finished_) return true;
    elapsed_ += dt;
    if (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon) {
        finished_ = true;
        update(1.0);
        return true;
    }
    update(elapsed_ / duration_);
    return false;
}

}  // namespace eng
