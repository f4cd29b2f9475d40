/*
 * Carries one touch at a time from the router's listener to the scene's callback, with hold_
 * recording how far it got. touchBegan() hit-tests the touch, hands it to the enclosing scroll
 * view and either gives it to the callback at once or starts the hold-back timer. Later events go
 * to the scroll view first and reach the callback only in the Given state. release() ends every
 * touch, and onEnter() and onExit() tie the listener to the time the button is in a scene.
 */
#include "engine/nodes/Button.h"

#include "engine/core/Engine.h"
#include "engine/nodes/ScrollView.h"

namespace eng {

// A null node counts as not shown.
bool shownWithAncestors(const Node* node) {
    for (const Node* n = node; n; n = n->parent()) {
        if (!n->visible()) return false;
    }
    return node != nullptr;
}

Button::Button() {
    listener_ = std::make_shared<TouchListener>();
    listener_->swallows = true;
}

Button::~Button() {
    if (Engine* e = Engine::current(); e && e->input) e->input->removeTouchListener(listener_.get());
}

std::shared_ptr<Button> Button::create(const std::string& picture, const std::string& pressedPicture) {
    auto b = Node::make<Button>();
    b->setPicture(picture);
    b->normal_ = b->texture();
    if (!pressedPicture.empty()) b->setPressedPicture(pressedPicture);
    return b;
}

void Button::setPressedPicture(const std::string& picture) {
    Engine* e = Engine::current();
    pressedTexture_ = e ? e->textures.get(picture) : nullptr;
}

bool Button::hitTest(Vec2 world) const {
    if (!shownWithAncestors(this)) return false;
    if (!worldBoundingBox().contains(world)) return false;
    // Parts of the button scrolled out of a scroll view's window cannot be touched.
    for (const Node* n = parent(); n; n = n->parent()) {
        if (const auto* sv = dynamic_cast<const ScrollView*>(n)) {
            if (!sv->worldBoundingBox().contains(world)) return false;
        }
    }
    return true;
}

namespace {
constexpr const char* kHoldBackTimer = "holdBack";
}  // namespace

void Button::forward(TouchPhase phase, const Touch& t) {
    // Stored even without a scroll view, since currentTouch() reads it inside the callback.
    touch_ = t;
    ScrollView* sv = enclosingScrollView(this);
    if (!sv) return;
    switch (phase) {
        case TouchPhase::Began: sv->touchBegan(t); break;
        case TouchPhase::Moved: sv->touchMoved(t); break;
        case TouchPhase::Ended: sv->touchEnded(t); break;
        case TouchPhase::Cancelled: sv->touchCancelled(t); break;
    }
}

void Button::tell(TouchPhase phase) {
    // Keep the button alive while the scene's callback runs (it may remove it).
    const NodePtr keep = weak_from_this().lock();
    // A copy is called, so a callback that replaces or clears callback_ does not destroy the
    // function that is running.
    if (auto cb = callback_) cb(this, phase);
}

// The callback gets the touch: the held-back one when its moment is over, any other at once.
void Button::give() {
    // touchEnded() can get here before the timer fires; left scheduled, it could fire during a
    // later touch.
    unschedule(kHoldBackTimer);
    hold_ = Hold::Given;
    if (pressedTexture_) {
        if (!normal_) normal_ = texture();
        setTexture(pressedTexture_);
    }
    tell(TouchPhase::Began);
}

bool Button::touchBegan(const Touch& t) {
    // While one touch is held a second is refused, and by returning false it goes on to the
    // listeners behind.
    if (!enabled_ || !callback_ || hold_ != Hold::None || !hitTest(t.location)) return false;
    forward(TouchPhase::Began, t);
    const ScrollView* sv = enclosingScrollView(this);
    if (sv && t.origin == TouchOrigin::Finger && sv->holdBackSeconds() > 0) {
        hold_ = Hold::Waiting;
        scheduleOnce(kHoldBackTimer, [this](float) { if (hold_ == Hold::Waiting) give(); }, sv->holdBackSeconds());
        return true;
    }
    give();
    return true;
}

void Button::touchMoved(const Touch& t) {
    if (hold_ == Hold::None) return;
    forward(TouchPhase::Moved, t);
    if (hold_ == Hold::Waiting) {
        const ScrollView* sv = enclosingScrollView(this);
        // Measured from where the touch began, so small steps add up: with a slop of 10, moves of
        // 4 units one way become a swipe at the third.
        if (sv && (t.location - t.start).length() > sv->holdBackSlop()) {
            // A swipe: it scrolls, and the button never hears of it.
            unschedule(kHoldBackTimer);
            hold_ = Hold::Scrolling;
        }
        return;
    }
    if (hold_ == Hold::Given) tell(TouchPhase::Moved);
}

void Button::release() {
    unschedule(kHoldBackTimer);
    const bool given = hold_ == Hold::Given;
    // Cleared before touchEnded() and touchCancelled() tell the callback, so pressed() is already
    // false there, and a callback that removes the button does not make onExit() release it again.
    hold_ = Hold::None;
    if (given && pressedTexture_ && normal_) setTexture(normal_);
}

void Button::touchEnded(const Touch& t) {
    if (hold_ == Hold::None) return;
    forward(TouchPhase::Ended, t);
    // A finger lifted within the hold-back was a tap: the callback gets all of it now.
    if (hold_ == Hold::Waiting) give();
    // Read after give(), whose callback may have taken the button out of the scene; onExit() has
    // then reset hold_ and no Ended follows.
    const bool given = hold_ == Hold::Given;
    release();
    if (given) tell(TouchPhase::Ended);
}

void Button::touchCancelled(const Touch& t) {
    if (hold_ == Hold::None) return;
    forward(TouchPhase::Cancelled, t);
    const bool given = hold_ == Hold::Given;
    release();
    // A touch cancelled while still waiting or scrolling never reaches the callback.
    if (given) tell(TouchPhase::Cancelled);
}

void Button::onEnter() {
    Sprite::onEnter();
    Engine* e = Engine::current();
    if (!e || !e->input) return;
    // The listener lives in the router and may outlive the button: it reaches it through a weak link.
    std::weak_ptr<Node> weak = weak_from_this();
    // The locked pointer also keeps the button alive until the handler returns, even if the
    // callback drops the last other reference.
    auto self = [weak]() { return std::static_pointer_cast<Button>(weak.lock()); };
    listener_->onBegan = [self](const Touch& t) { auto b = self(); return b && b->touchBegan(t); };
    listener_->onMoved = [self](const Touch& t) { if (auto b = self()) b->touchMoved(t); };
    listener_->onEnded = [self](const Touch& t) { if (auto b = self()) b->touchEnded(t); };
    listener_->onCancelled = [self](const Touch& t) { if (auto b = self()) b->touchCancelled(t); };
    // Removed first, so that entering again does not register the listener twice.
    e->input->removeTouchListener(listener_.get());
    e->input->addTouchListener(listener_, this);
}

void Button::onExit() {
    if (Engine* e = Engine::current(); e && e->input) e->input->removeTouchListener(listener_.get());
    // Leaving in mid-touch restores the normal picture and frees the button for a new touch, but
    // the callback gets neither Ended nor Cancelled.
    if (hold_ != Hold::None) release();
    Sprite::onExit();
}

}  // namespace eng
