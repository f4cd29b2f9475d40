/*
 * Keeps one scroll state, the inner container's position, which fingers move directly and the
 * frame step carries on after release. Touches reach touchBegan, touchMoved and touchEnded, and
 * release() turns the recent finger samples into velocity_, which advance() then uses up by
 * gliding, braking or springing back. Sample times come from clock_, which runs only in advance(),
 * so speeds are measured in frame time. Touch, frame and drawing entry points first call
 * adoptStrays() where child positions matter.
 */
#include "engine/nodes/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/nodes/Button.h"
#include "engine/render/DrawList.h"

namespace eng {

namespace {
constexpr float kGlideDecay = 3.0f;      // 1/s: the glide loses 95 % of its speed in one second
constexpr float kOvershootBrake = 25.0f; // 1/s: how hard motion past an end is braked
constexpr float kSpringRate = 10.0f;     // 1/s: how fast an overshoot springs back
constexpr float kRubber = 0.5f;          // share of the finger's motion applied past an end
constexpr float kMinSpeed = 5.0f;        // units/s below which gliding stops
constexpr double kVelocityWindow = 0.1;  // s of finger motion that sets the release speed
}  // namespace

// The search starts at the parent, so passing a scroll view finds the one around it, not itself.
ScrollView* enclosingScrollView(const Node* node) {
    for (Node* n = node ? node->parent() : nullptr; n; n = n->parent()) {
        if (auto* sv = dynamic_cast<ScrollView*>(n)) return sv;
    }
    return nullptr;
}

ScrollView::ScrollView() {
    container_ = Node::make();
    container_->setName("InnerContainer");
    addChild(container_, 0);
    listener_ = std::make_shared<TouchListener>();
    listener_->swallows = false;
}

ScrollView::~ScrollView() {
    if (Engine* e = Engine::current(); e && e->input) e->input->removeTouchListener(listener_.get());
}

std::shared_ptr<ScrollView> ScrollView::create(Size view, Size inner) {
    auto sv = Node::make<ScrollView>();
    sv->setContentSize(view);
    sv->setInnerSize(inner);
    return sv;
}

void ScrollView::addContent(NodePtr child, int z, const std::string& name) {
    if (!child) return;
    if (name.empty()) {
        container_->addChild(std::move(child), z);
    } else {
        container_->addChild(std::move(child), z, name);
    }
}

// A new window size changes the allowed range, so the offset is clamped again; scrollTo() also
// stops a running glide.
void ScrollView::setContentSize(Size s) {
    Node::setContentSize(s);
    if (container_) scrollTo(offset());
}

void ScrollView::setInnerSize(Size s) {
    container_->setContentSize({std::max(s.width, 0.0f), std::max(s.height, 0.0f)});
    // Show the top-left corner of the new content.
    scrollTo({0, contentSize().height - container_->contentSize().height});
}

Size ScrollView::innerSize() const { return container_->contentSize(); }

Vec2 ScrollView::offset() const { return container_->position(); }
// Deliberately unclamped: dragging and springing need positions past the ends.
void ScrollView::setOffset(Vec2 o) { container_->setPosition(o); }

// Content narrower than the window stays at x 0. On y the value may be positive: a window 300 high
// over content 200 high gives 100 here and in maxOffset(), which pins the content to the top. With
// content 1000 high the range is -700 to 0.
Vec2 ScrollView::minOffset() const {
    const Size v = contentSize(), in = innerSize();
    return {std::min(v.width - in.width, 0.0f), v.height - in.height};
}

Vec2 ScrollView::maxOffset() const {
    const Vec2 lo = minOffset();
    return {0.0f, std::max(lo.y, 0.0f)};
}

void ScrollView::scrollTo(Vec2 o) {
    const Vec2 lo = minOffset(), hi = maxOffset();
    setOffset({std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)});
    velocity_ = {};
}

bool ScrollView::moving() const {
    if (velocity_.x != 0 || velocity_.y != 0) return true;
    const Vec2 o = offset(), lo = minOffset(), hi = maxOffset();
    return o.x < lo.x || o.x > hi.x || o.y < lo.y || o.y > hi.y;
}

void ScrollView::adoptStrays() {
    if (children().size() <= 1) return;
    // A copy, because removal changes the child list during the loop; it also keeps each child
    // alive until the container owns it.
    const auto kids = children();
    for (const auto& c : kids) {
        if (c == container_) continue;
        const int z = c->localZ();
        c->removeFromParent(false);  // keeps its actions and timers
        container_->addChild(c, z);
    }
}

Vec2 ScrollView::toLocal(Vec2 world) const { return convertToNode(world); }

bool ScrollView::touchBegan(const Touch& t) {
    adoptStrays();
    // A second finger is refused while one is dragging, since a single id and a single last
    // position are tracked.
    if (touchId_ >= 0 || !shownWithAncestors(this) || !worldBoundingBox().contains(t.location)) return false;
    touchId_ = t.id;
    lastLocal_ = toLocal(t.location);
    velocity_ = {};
    samples_.clear();
    samples_.push_back({clock_, lastLocal_});
    return true;
}

void ScrollView::touchMoved(const Touch& t) {
    if (t.id != touchId_) return;
    // Measured in the view's own space, not the container's, so moving the content does not shift
    // the next reading.
    const Vec2 now = toLocal(t.location);
    Vec2 delta = now - lastLocal_;
    lastLocal_ = now;
    if (!axisX()) delta.x = 0;
    if (!axisY()) delta.y = 0;
    const Vec2 lo = minOffset(), hi = maxOffset();
    Vec2 o = offset();
    // A step that ends outside the range is halved as a whole when bouncing: from -4 with a
    // maximum of 0, a motion of 10 gives 1. A step that lands back inside counts in full.
    auto apply = [&](float& v, float d, float min, float max) {
        const float next = v + d;
        if (next >= min && next <= max) {
            v = next;
        } else if (bounce_) {
            v += d * kRubber;
        } else {
            v = std::clamp(next, min, max);
        }
    };
    apply(o.x, delta.x, lo.x, hi.x);
    apply(o.y, delta.y, lo.y, hi.y);
    setOffset(o);
    samples_.push_back({clock_, now});
    while (samples_.size() > 2 && clock_ - samples_.front().time > kVelocityWindow + 1e-9) samples_.pop_front();
}

// The speed is the finger's travel over the sampled time, unaffected by the rubber factor: 30
// units in 0.05 s gives 600 units/s. Clearing touchId_ lets advance() move the content again.
void ScrollView::release() {
    touchId_ = -1;
    velocity_ = {};
    // A finger that rested before lifting gives no glide.
    while (!samples_.empty() && clock_ - samples_.front().time > kVelocityWindow + 1e-9) samples_.pop_front();
    if (inertia_ && samples_.size() >= 2) {
        const Sample& first = samples_.front();
        const Sample& last = samples_.back();
        const double span = last.time - first.time;
        // Moves within one frame share the same clock_ value, so the span can be zero and must not
        // be divided by.
        if (span > 1e-6) {
            velocity_ = (last.at - first.at) / static_cast<float>(span);
            if (!axisX()) velocity_.x = 0;
            if (!axisY()) velocity_.y = 0;
        }
    }
    samples_.clear();
}

void ScrollView::touchEnded(const Touch& t) {
    if (t.id != touchId_) return;
    release();
}

void ScrollView::touchCancelled(const Touch& t) {
    if (t.id != touchId_) return;
    release();
}

void ScrollView::advance(float dt) {
    adoptStrays();
    if (!(dt > 0)) return;
    // The clock runs during a drag too; otherwise samples would never age and a rested finger
    // would still start a glide.
    clock_ += dt;
    if (dragging()) return;
    const Vec2 lo = minOffset(), hi = maxOffset();
    Vec2 o = offset();
    auto axis = [&](float& pos, float& vel, float min, float max) {
        const float out = pos < min ? min - pos : (pos > max ? max - pos : 0.0f);  // way back inside
        if (out != 0) {
            // `out` points back inside, so a negative product means outward motion: at 30 past a
            // maximum of 0, out is -30 and a speed of 600 is braked.
            if (vel * out < 0) {
                // Still heading outwards: brake hard.
                pos += vel * dt;
                vel *= std::exp(-kOvershootBrake * dt);
                if (std::abs(vel) < kMinSpeed * 10) vel = 0;
            } else {
                vel = 0;
                // Closes a share of the gap that depends on elapsed time, not frame count: 0.1 s
                // removes about 63 %, taking 30 to about 11.
                pos += out * (1.0f - std::exp(-kSpringRate * dt));
                const float left = pos < min ? min - pos : (pos > max ? max - pos : 0.0f);
                // The exponential approach never quite arrives, so the last half unit is snapped;
                // moving() can then become false.
                if (std::abs(left) < 0.5f) pos = std::clamp(pos, min, max);
            }
            return;
        }
        if (vel == 0) return;
        pos += vel * dt;
        vel *= std::exp(-kGlideDecay * dt);
        if (std::abs(vel) < kMinSpeed) vel = 0;
        // With bounce on, the overshoot is left for the next step's braking branch.
        if (!bounce_ && (pos < min || pos > max)) {
            pos = std::clamp(pos, min, max);
            vel = 0;
        }
    };
    axis(o.x, velocity_.x, lo.x, hi.x);
    axis(o.y, velocity_.y, lo.y, hi.y);
    setOffset(o);
}

void ScrollView::onEnter() {
    Node::onEnter();
    Engine* e = Engine::current();
    if (!e || !e->input) return;
    // The listener lives in the router and may outlive the view: it reaches it through a weak link.
    std::weak_ptr<Node> weak = weak_from_this();
    // Built on entering because weak_from_this() is still empty in the constructor.
    auto self = [weak]() { return std::static_pointer_cast<ScrollView>(weak.lock()); };
    listener_->onBegan = [self](const Touch& t) { auto s = self(); return s && s->touchBegan(t); };
    listener_->onMoved = [self](const Touch& t) { if (auto s = self()) s->touchMoved(t); };
    listener_->onEnded = [self](const Touch& t) { if (auto s = self()) s->touchEnded(t); };
    listener_->onCancelled = [self](const Touch& t) { if (auto s = self()) s->touchCancelled(t); };
    e->input->removeTouchListener(listener_.get());
    e->input->addTouchListener(listener_, this);
}

void ScrollView::onExit() {
    if (Engine* e = Engine::current(); e && e->input) e->input->removeTouchListener(listener_.get());
    // Ends the drag here, as a touchId_ left set would make touchBegan() refuse every later touch.
    if (dragging()) release();
    Node::onExit();
}

void ScrollView::visit(DrawList& out, const Affine& parentWorld, const DrawState& parentState) {
    adoptStrays();
    if (!visible()) return;
    if (!clipping_) {
        Node::visit(out, parentWorld, parentState);
        return;
    }
    // Clip to the window: its rectangle is the stencil.
    const Affine world = parentWorld * nodeToParent();
    const Size s = contentSize();
    // All four corners are transformed, so the clip follows a rotated or scaled view; their order
    // is the one DrawCommand expects.
    const Vec2 p0 = world.apply({0, 0}), p1 = world.apply({s.width, 0}), p2 = world.apply({0, s.height}),
               p3 = world.apply({s.width, s.height});
    const Color4 c{255, 255, 255, 255};
    const Vertex v[4] = {{p0.x, p0.y, 0, 1, c}, {p1.x, p1.y, 1, 1, c}, {p2.x, p2.y, 0, 0, c}, {p3.x, p3.y, 1, 0, c}};
    out.addMarker(DrawCommand::Kind::StencilBegin, 0.0f);
    out.addQuad(0, BlendMode::Alpha, v);
    out.addMarker(DrawCommand::Kind::StencilUse, 0.0f);
    Node::visit(out, parentWorld, parentState);
    out.addMarker(DrawCommand::Kind::StencilEnd, 0.0f);
}

}  // namespace eng
