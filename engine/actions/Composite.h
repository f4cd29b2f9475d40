#pragma once
#include <cstdint>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

// Runs its steps one after the other; its length is their sum, exactly.
class Sequence : public TimedAction {
public:
    explicit Sequence(std::vector<TimedActionPtr> steps);
    void start(Node* target) override;
    void stop() override;
    void update(double p) override;

private:
    static double total(const std::vector<TimedActionPtr>& steps);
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

private:
    TimedActionPtr inner_;
};

}  // namespace eng
