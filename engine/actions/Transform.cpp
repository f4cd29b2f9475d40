/*
 * Changes node properties by interpolating from a value captured in start to a target value. Each
 * update computes its result from progress rather than adding a step, so start must run first with
 * a real node. MoveBy alone also reads the node back during updates, to take in movement from
 * elsewhere.
 */
#include "engine/actions/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace eng {

namespace {
float lerp(float a, float b, double p) { return static_cast<float>(a + (b - a) * p); }
std::uint8_t lerpByte(std::uint8_t a, std::uint8_t b, double p) {
    const double v = a + (static_cast<double>(b) - a) * p;
    // An easing curve may push p past 1, and 0 to 255 at p = 1.1 would give 281, so the value is
    // clamped before the cast.
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
}  // namespace

void MoveTo::start(Node* target) { TimedAction::start(target); from_ = target->position(); }
void MoveTo::update(double p) {
    target_->setPosition(lerp(from_.x, to_.x, p), lerp(from_.y, to_.y, p));
}

void MoveBy::start(Node* target) {
    TimedAction::start(target);
    previous_ = target->position();
    startX_ = previous_.x;
    startY_ = previous_.y;
}
void MoveBy::update(double p) {
    const Vec2 now = target_->position();
    // Any difference from the last position written is outside movement. If start is 10, delta 100
    // and p 0.5, the node is put at 60; moved to 65 by others, its start becomes 15.
    startX_ += static_cast<double>(now.x) - previous_.x;
    startY_ += static_cast<double>(now.y) - previous_.y;
    previous_ = {static_cast<float>(startX_ + delta_.x * p), static_cast<float>(startY_ + delta_.y * p)};
    target_->setPosition(previous_);
}

void ScaleTo::start(Node* target) {
    TimedAction::start(target);
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
}
void ScaleTo::update(double p) { target_->setScale(lerp(fromX_, toX_, p), lerp(fromY_, toY_, p)); }

void RotateBy::start(Node* target) { TimedAction::start(target); from_ = target->rotation(); }
void RotateBy::update(double p) { target_->setRotation(static_cast<float>(from_ + by_ * p)); }

void RotateTo::start(Node* target) { TimedAction::start(target); from_ = target->rotation(); }
// There is no shortest-way turn: 350 to 10 passes through 180.
void RotateTo::update(double p) { target_->setRotation(lerp(from_, to_, p)); }

void FadeTo::start(Node* target) { TimedAction::start(target); from_ = target->opacity(); }
void FadeTo::update(double p) { target_->setOpacity(lerpByte(from_, to_, p)); }

void TintTo::start(Node* target) { TimedAction::start(target); from_ = target->color(); }
void TintTo::update(double p) {
    target_->setColor({lerpByte(from_.r, to_.r, p), lerpByte(from_.g, to_.g, p), lerpByte(from_.b, to_.b, p)});
}

}  // namespace eng
