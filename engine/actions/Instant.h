#pragma once
#include <functional>

#include "engine/actions/Action.h"

namespace eng {

// An action that happens at one moment; inside a sequence it runs on the frame its time is reached.
class InstantAction : public TimedAction {
public:
    InstantAction() : TimedAction(0) {}
    void start(Node* target) override { TimedAction::start(target); fired_ = false; }
    void update(double p) override {
        if (fired_ || p < 1.0) return;
        fired_ = true;
        fire();
    }
protected:
    virtual void fire() = 0;
private:
    bool fired_ = false;
};

class CallFunction : public InstantAction {
public:
    explicit CallFunction(std::function<void()> fn) : fn_(std::move(fn)) {}
protected:
    void fire() override {
        // The callback may stop this action and drop the last other owner of `fn_`.
        auto fn = fn_;
        if (fn) fn();
    }
private:
    std::function<void()> fn_;
};

class Show : public InstantAction {
protected:
    void fire() override;
};

class Hide : public InstantAction {
protected:
    void fire() override;
};

// Removes the node from its parent (with its actions).
class RemoveSelf : public InstantAction {
protected:
    void fire() override;
};

}  // namespace eng
