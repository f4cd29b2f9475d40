#pragma once
#include <algorithm>
#include <memory>

#include "engine/actions/Action.h"
#include "engine/core/Color.h"
#include "engine/core/Vec2.h"

namespace eng {

// Moves, resizes and turns are quiet while what they move stays within a pixel of where it is
// drawn (Sight); fades and tints while their colour stays on the same step of 256.

// Moves to a point.
class MoveTo : public TimedAction {
public:
    MoveTo(double d, Vec2 to) : TimedAction(d), to_(to) {}
    void start(Node* target) override;
    void update(double p) override;
    [[nodiscard]] double quietAt(double t, const Sight& sight) const override;
    [[nodiscard]] double quietBefore(double t, const Sight& sight) const override;
    [[nodiscard]] bool onlyLooks() const override { return true; }
private:
    Vec2 from_, to_;
};

// Moves by an offset. Whatever else moves the node meanwhile (another relative move, a direct
// set) shifts the start point along, so overlapping relative moves add up; the end point is
// start + offset exactly, so a move there and back never drifts.
class MoveBy : public TimedAction {
public:
    MoveBy(double d, Vec2 delta) : TimedAction(d), delta_(delta) {}
    void start(Node* target) override;
    void update(double p) override;
    [[nodiscard]] double quietAt(double t, const Sight& sight) const override;
    [[nodiscard]] double quietBefore(double t, const Sight& sight) const override;
    [[nodiscard]] bool onlyLooks() const override { return true; }
private:
    Vec2 delta_;
    double startX_ = 0, startY_ = 0;
    Vec2 previous_;
};

class ScaleTo : public TimedAction {
public:
    ScaleTo(double d, float s) : ScaleTo(d, s, s) {}
    ScaleTo(double d, float sx, float sy) : TimedAction(d), toX_(sx), toY_(sy) {}
    void start(Node* target) override;
    void update(double p) override;
    [[nodiscard]] double quietAt(double t, const Sight& sight) const override;
    [[nodiscard]] double quietBefore(double t, const Sight& sight) const override;
    [[nodiscard]] bool onlyLooks() const override { return true; }
private:
    // How far the change of scale moves the drawing's farthest point.
    [[nodiscard]] double resizedBy(const Sight& s) const;
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// Turns by an angle in degrees (positive clockwise).
class RotateBy : public TimedAction {
public:
    RotateBy(double d, float degrees) : TimedAction(d), by_(degrees) {}
    void start(Node* target) override;
    void update(double p) override;
    [[nodiscard]] double quietAt(double t, const Sight& sight) const override;
    [[nodiscard]] double quietBefore(double t, const Sight& sight) const override;
    [[nodiscard]] bool onlyLooks() const override { return true; }
private:
    float from_ = 0, by_;
};

class RotateTo : public TimedAction {
public:
    RotateTo(double d, float degrees) : TimedAction(d), to_(degrees) {}
    void start(Node* target) override;
    void update(double p) override;
    [[nodiscard]] double quietAt(double t, const Sight& sight) const override;
    [[nodiscard]] double quietBefore(double t, const Sight& sight) const override;
    [[nodiscard]] bool onlyLooks() const override { return true; }
private:
    float from_ = 0, to_;
};

class FadeTo : public TimedAction {
public:
    FadeTo(double d, std::uint8_t opacity) : TimedAction(d), to_(opacity) {}
    void start(Node* target) override;
    void update(double p) override;
    [[nodiscard]] double quietAt(double t, const Sight& sight) const override;
    [[nodiscard]] double quietBefore(double t, const Sight& sight) const override;
    [[nodiscard]] bool onlyLooks() const override { return true; }
private:
    std::uint8_t from_ = 255, to_;
};

class TintTo : public TimedAction {
public:
    TintTo(double d, Color3 color) : TimedAction(d), to_(color) {}
    void start(Node* target) override;
    void update(double p) override;
    [[nodiscard]] double quietAt(double t, const Sight& sight) const override;
    [[nodiscard]] double quietBefore(double t, const Sight& sight) const override;
    [[nodiscard]] bool onlyLooks() const override { return true; }
private:
    // Seconds from `t` (ahead, or back) while no channel leaves its step.
    [[nodiscard]] double steady(double t, bool back) const;
    Color3 from_, to_;
};

// Does nothing for a while.
class Wait : public TimedAction {
public:
    explicit Wait(double d) : TimedAction(d) {}
    void update(double) override {}
    [[nodiscard]] bool onlyLooks() const override { return true; }
    [[nodiscard]] double quietAt(double t, const Sight&) const override { return std::max(0.0, duration() - t); }
    [[nodiscard]] double quietBefore(double t, const Sight&) const override { return std::max(0.0, t); }
};

}  // namespace eng
