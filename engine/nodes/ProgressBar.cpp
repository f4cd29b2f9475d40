/*
 * Shows part of a picture according to a percentage. filledFraction() turns percentage, midpoint
 * and change rate into a rectangle in 0..1, and draw() cuts that same rectangle from both the
 * content size and the texture, so the picture is uncovered rather than stretched. The two actions
 * animate a bar by calling setPercentage() on their target as they progress.
 */
#include "engine/nodes/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace eng {

ProgressBar::ProgressBar() { setAnchor({0.5f, 0.5f}); }

std::shared_ptr<ProgressBar> ProgressBar::create(const std::string& picture) {
    Engine* e = Engine::current();
    return withTexture(e ? e->textures.get(picture) : nullptr);
}

std::shared_ptr<ProgressBar> ProgressBar::withTexture(TexturePtr texture) {
    auto bar = Node::make<ProgressBar>();
    bar->setTexture(std::move(texture));
    return bar;
}

void ProgressBar::setTexture(TexturePtr texture) {
    texture_ = std::move(texture);
    setContentSize(texture_ ? Size{static_cast<float>(texture_->width()), static_cast<float>(texture_->height())} : Size{});
}

namespace {
// NaN is tested first because std::clamp would pass it through.
float clampUnit(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// The filled interval [lo, hi] of one axis.
std::pair<float, float> filledSpan(float mid, float rate, float fraction) {
    // Rate 1 makes the length follow the fraction; rate 0 keeps the axis full at any percentage.
    const float length = (1.0f - rate) + rate * fraction;
    float lo = mid - length / 2, hi = mid + length / 2;
    // A span crossing an edge is shifted, not cut, so its length survives. With mid 0, rate 1 and
    // fraction 0.4, -0.2..0.2 becomes 0..0.4 and the bar grows from the left; with mid 0.5 it
    // stays 0.3..0.7 and grows both ways.
    if (lo < 0) { hi -= lo; lo = 0; }
    if (hi > 1) { lo -= hi - 1; hi = 1; }
    return {std::max(lo, 0.0f), std::min(hi, 1.0f)};
}
}  // namespace

void ProgressBar::setPercentage(float percent) { percent_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f); }
void ProgressBar::setMidpoint(Vec2 m) { midpoint_ = {clampUnit(m.x), clampUnit(m.y)}; }
void ProgressBar::setBarChangeRate(Vec2 r) { rate_ = {clampUnit(r.x), clampUnit(r.y)}; }

Rect ProgressBar::filledFraction() const {
    const float f = percent_ / 100.0f;
    const auto [x0, x1] = filledSpan(midpoint_.x, rate_.x, f);
    const auto [y0, y1] = filledSpan(midpoint_.y, rate_.y, f);
    return {x0, y0, x1 - x0, y1 - y0};
}

void ProgressBar::draw(DrawList& out, const Affine& world, const DrawState& state) {
    // A texture still pending is skipped for this frame.
    if (!texture_ || texture_->pending() || state.opacity == 0) return;
    const Rect f = filledFraction();
    if (f.size.width <= 0 || f.size.height <= 0) return;
    const Size s = contentSize();
    const std::uint8_t a = state.opacity;
    const Color4 c{static_cast<std::uint8_t>(state.color.r * a / 255), static_cast<std::uint8_t>(state.color.g * a / 255),
                   static_cast<std::uint8_t>(state.color.b * a / 255), a};
    const float x0 = f.minX() * s.width, x1 = f.maxX() * s.width, y0 = f.minY() * s.height, y1 = f.maxY() * s.height;
    // Texture rows run top to bottom: v = 1 - y.
    const float u0 = f.minX(), u1 = f.maxX(), v0 = 1.0f - f.minY(), v1 = 1.0f - f.maxY();
    const Vec2 p0 = world.apply({x0, y0}), p1 = world.apply({x1, y0}), p2 = world.apply({x0, y1}), p3 = world.apply({x1, y1});
    const Vertex v[4] = {{p0.x, p0.y, u0, v0, c}, {p1.x, p1.y, u1, v0, c}, {p2.x, p2.y, u0, v1, c}, {p3.x, p3.y, u1, v1, c}};
    out.addQuad(texture_->handle(), BlendMode::Alpha, v);
}

void ProgressFromTo::update(double p) {
    // Going from 20 to 80, p = 0.5 sets 50. A target that is not a ProgressBar is left alone, and
    // setPercentage() limits results outside 0..100.
    if (auto* bar = dynamic_cast<ProgressBar*>(target_)) bar->setPercentage(from_ + (to_ - from_) * static_cast<float>(p));
}

void ProgressTo::start(Node* target) {
    TimedAction::start(target);
    // The starting value is read when the action starts, not when it is created, so the bar
    // continues from where it stands.
    if (auto* bar = dynamic_cast<ProgressBar*>(target)) from_ = bar->percentage();
}

void ProgressTo::update(double p) {
    if (auto* bar = dynamic_cast<ProgressBar*>(target_)) bar->setPercentage(from_ + (to_ - from_) * static_cast<float>(p));
}

}  // namespace eng
