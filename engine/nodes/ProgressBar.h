#pragma once
#include <memory>
#include <string>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace eng {

// Shows the filled part of a picture, a bar that grows with its percentage (0-100).
// Along each axis the filled length is (1 - rate) + rate * percentage/100 of the picture,
// placed around the midpoint and shifted to stay inside the picture: midpoint (0, y) with
// rate (1, 0) fills from left to right; midpoint (0, 0) with rate (1, 1) shrinks towards the
// lower-left corner in both directions. Anchored at its centre; size is the picture's size.
class ProgressBar : public Node {
public:
    ProgressBar();
    [[nodiscard]] static std::shared_ptr<ProgressBar> create(const std::string& picture);
    [[nodiscard]] static std::shared_ptr<ProgressBar> withTexture(TexturePtr texture);

    void setTexture(TexturePtr texture);
    [[nodiscard]] const TexturePtr& texture() const { return texture_; }
    void setPercentage(float percent);
    [[nodiscard]] float percentage() const { return percent_; }
    // Both clamped to 0..1 per axis.
    void setMidpoint(Vec2 m);
    [[nodiscard]] Vec2 midpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r);
    [[nodiscard]] Vec2 barChangeRate() const { return rate_; }

    // The shown part as fractions of the picture (0..1, origin bottom-left).
    [[nodiscard]] Rect filledFraction() const;

protected:
    void draw(DrawList& out, const Affine& world, const DrawState& state) override;

private:
    TexturePtr texture_;
    float percent_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
};

// Changes a progress bar's percentage from one value to another over time (linear).
class ProgressFromTo : public TimedAction {
public:
    ProgressFromTo(double duration, float from, float to) : TimedAction(duration), from_(from), to_(to) {}
    void update(double p) override;

private:
    float from_, to_;
};

// Changes a progress bar's percentage from its value at start to `to`.
class ProgressTo : public TimedAction {
public:
    ProgressTo(double duration, float to) : TimedAction(duration), to_(to) {}
    void start(Node* target) override;
    void update(double p) override;

private:
    float from_ = 0, to_;
};

}  // namespace eng
