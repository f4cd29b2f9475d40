#pragma once
#include <cstdint>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

[[nodiscard]] inline bool allOnlyLook(const std::vector<TimedActionPtr>& actions) {
    for (const auto& a : actions) {
        if (!a->onlyLooks()) return false;
    }
    return true;
}

// Runs its steps one after the other; its length is their sum, exactly.
class Sequence : public TimedAction {
public:
    explicit Sequence(std::vector<TimedActionPtr> steps);
    void start(Node* target) override;
    void stop() override;
    void update(double p) override;
    [[nodiscard]] double quietAt(double t, const Sight& sight) const override;
    [[nodiscard]] double quietBefore(double t, const Sight& sight) const override;
    [[nodiscard]] bool onlyLooks() const override { return allOnlyLook(steps_); }

private:
    static double total(const std::vector<TimedActionPtr>& steps);
    [[nodiscard]] std::size_t stepAt(double t) const;
    void begin(std::size_t i);

    std::vector<TimedActionPtr> steps_;
    std::vector<double> ends_;  // cumulative end time of each step
    std::vector<bool> begun_;
    int current_ = -1;
};

// Runs its actions together; its length is the longest one's.
class Spawn : public TimedAction {
public:
    explicit Spawn(std::vector<TimedActionPtr> parts);
    void start(Node* target) override;
    void stop() override;
    void update(double p) override;
    [[nodiscard]] double quietAt(double t, const Sight& sight) const override;
    [[nodiscard]] bool onlyLooks() const override { return allOnlyLook(parts_); }

private:
    std::vector<TimedActionPtr> parts_;
};

// Runs its action `times` times. The count is unsigned: -1 passed by a caller means 4294967295.
class Repeat : public TimedAction {
public:
    Repeat(TimedActionPtr inner, std::uint32_t times);
    void start(Node* target) override;
    void stop() override;
    void update(double p) override;
    [[nodiscard]] double quietAt(double t, const Sight& sight) const override;
    [[nodiscard]] double quietBefore(double t, const Sight& sight) const override;
    [[nodiscard]] bool onlyLooks() const override { return inner_ && inner_->onlyLooks(); }
    [[nodiscard]] std::uint32_t times() const { return times_; }

private:
    TimedActionPtr inner_;
    std::uint32_t times_;
    std::uint64_t done_ = 0;
};

// Runs its action again and again; the time past the end of one cycle starts the next.
class RepeatForever : public Action {
public:
    explicit RepeatForever(TimedActionPtr inner) : inner_(std::move(inner)) {}
    void start(Node* target) override;
    bool step(double dt) override;
    void stop() override;
    [[nodiscard]] double quietFor(const Sight& sight) const override { return inner_ ? inner_->quietFor(sight) : 0.0; }
    [[nodiscard]] bool onlyLooks() const override { return inner_ && inner_->onlyLooks(); }

private:
    TimedActionPtr inner_;
};

}  // namespace eng
