#pragma once
#include <deque>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/input/InputRouter.h"

namespace eng {

// A window (its content size) onto a larger content area, the inner container, that the
// finger drags horizontally and/or vertically, with inertia after release and a springy
// bounce past the ends. Content goes into `container()`; children added to the scroll view
// itself are moved into the container (same position, z and name) before the next frame or
// drawing, so their positions are always content coordinates.
//
// Touches: the scroll view claims touches that begin inside its window but does not swallow
// them (the layer behind still sees them). Buttons inside swallow their touches and hand each
// event on to the scroll view, so a drag that starts on a button scrolls. A finger's touch on a
// button is held back for a moment (holdBackSeconds): if it moves further than holdBackSlop
// units in that time it is a scroll and the button never sees it; otherwise the button gets
// it then, or at once when the finger lifts sooner, and every later event of it. A press by
// the keyboard or a pad reaches the button at once. One finger drives the scroll at a time.
class ScrollView : public Node {
public:
    enum class Direction { Horizontal, Vertical, Both };

    ScrollView();
    ~ScrollView() override;
    [[nodiscard]] static std::shared_ptr<ScrollView> create(Size view, Size inner);

    [[nodiscard]] Node* container() const { return container_.get(); }
    void addContent(NodePtr child, int z = 0, const std::string& name = {});

    void setContentSize(Size s) override;
    void setInnerSize(Size s);
    [[nodiscard]] Size innerSize() const;
    void setDirection(Direction d) { direction_ = d; }
    [[nodiscard]] Direction direction() const { return direction_; }
    void setBounceEnabled(bool b) { bounce_ = b; }
    [[nodiscard]] bool bounceEnabled() const { return bounce_; }
    void setInertiaEnabled(bool b) { inertia_ = b; }
    // 0 seconds hands every touch on to the buttons at once.
    void setTouchHoldBack(float seconds, float slop) {
        holdBackSeconds_ = seconds > 0 ? seconds : 0;
        holdBackSlop_ = slop > 0 ? slop : 0;
    }
    [[nodiscard]] float holdBackSeconds() const { return holdBackSeconds_; }
    [[nodiscard]] float holdBackSlop() const { return holdBackSlop_; }
    void setClippingEnabled(bool c) { clipping_ = c; }
    [[nodiscard]] bool clippingEnabled() const { return clipping_; }

    // The container's position: (0, view height - inner height) shows the top-left corner.
    [[nodiscard]] Vec2 offset() const;
    void setOffset(Vec2 o);
    // The allowed offsets (lowest and highest, per axis).
    [[nodiscard]] Vec2 minOffset() const;
    [[nodiscard]] Vec2 maxOffset() const;
    // Jumps to an offset, clamped to the allowed range, and stops any motion.
    void scrollTo(Vec2 o);

    [[nodiscard]] bool dragging() const { return touchId_ >= 0; }
    // Still gliding or springing back after a release.
    [[nodiscard]] bool moving() const;
    [[nodiscard]] Vec2 velocity() const { return velocity_; }

    // Touch handling; the own listener and the buttons inside call these.
    bool touchBegan(const Touch& t);
    void touchMoved(const Touch& t);
    void touchEnded(const Touch& t);
    void touchCancelled(const Touch& t);

    // Inertia and bounce for dt seconds (the frame step does this).
    void advance(float dt);

    void onEnter() override;
    void onExit() override;
    void visit(DrawList& out, const Affine& parentWorld, const DrawState& parentState) override;

protected:
    void onFrame(float dt) override { advance(dt); }
    [[nodiscard]] bool changesByItself() const override { return moving(); }

private:
    void adoptStrays();
    [[nodiscard]] Vec2 toLocal(Vec2 world) const;
    [[nodiscard]] bool axisX() const { return direction_ != Direction::Vertical; }
    [[nodiscard]] bool axisY() const { return direction_ != Direction::Horizontal; }
    void release();

    NodePtr container_;
    std::shared_ptr<TouchListener> listener_;
    Direction direction_ = Direction::Horizontal;
    bool bounce_ = true;
    bool inertia_ = true;
    bool clipping_ = true;
    // As touch toolkits do: long enough to tell a swipe, short enough not to feel slow.
    float holdBackSeconds_ = 0.12f;
    float holdBackSlop_ = 10.0f;

    int touchId_ = -1;
    Vec2 lastLocal_;
    Vec2 velocity_;
    double clock_ = 0;
    struct Sample { double time; Vec2 at; };
    std::deque<Sample> samples_;
};

// The nearest scroll view above the node, or null.
[[nodiscard]] ScrollView* enclosingScrollView(const Node* node);

}  // namespace eng
