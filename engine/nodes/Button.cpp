/*
 * Turns router touches into button phases. onEnter() registers a listener whose functions lead to
 * touchBegan() and its siblings; these keep pressed_ and the picture in step, then deliver()
 * passes the event to the enclosing scroll view first and the scene's callback second. pressed_
 * guards the sequence: moves, ends and cancels count only after an accepted began. Leaving the
 * scene or destroying the button takes the listener out of the router.
 */
#include "engine/nodes/Button.h"

#include "engine/core/Engine.h"
#include "engine/nodes/ScrollView.h"

namespace eng {

// The walk ends at the first hidden node; a null node counts as not shown.
bool shownWithAncestors(const Node* node) {
    for (const Node* n = node; n; n = n->parent()) {
        if (!n->visible()) return false;
    }
    return node != nullptr;
}

// The listener's functions are filled in by onEnter(), because weak_from_this() is still empty
// during construction.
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

void Button::deliver(TouchPhase phase, const Touch& t) {
    // Keep the button alive while the scene's callback runs (it may remove it).
    const NodePtr keep = weak_from_this().lock();
    // Stored before anything is called, so currentTouch() already matches the phase being
    // delivered.
    touch_ = t;
    if (ScrollView* sv = enclosingScrollView(this)) {
        switch (phase) {
            case TouchPhase::Began: sv->touchBegan(t); break;
            case TouchPhase::Moved: sv->touchMoved(t); break;
            case TouchPhase::Ended: sv->touchEnded(t); break;
            case TouchPhase::Cancelled: sv->touchCancelled(t); break;
        }
    }
    // Calls a copy, so a callback that replaces itself through setTouchCallback() does not destroy
    // the function still running.
    if (auto cb = callback_) cb(this, phase);
}

bool Button::touchBegan(const Touch& t) {
    // Refusing while pressed_ keeps a second finger from starting another sequence on a button
    // already held.
    if (!enabled_ || !callback_ || pressed_ || !hitTest(t.location)) return false;
    pressed_ = true;
    if (pressedTexture_) {
        // Covers a button whose picture was not set through create(), so release() has something
        // to restore.
        if (!normal_) normal_ = texture();
        setTexture(pressedTexture_);
    }
    deliver(TouchPhase::Began, t);
    return true;
}

void Button::touchMoved(const Touch& t) {
    if (pressed_) deliver(TouchPhase::Moved, t);
}

void Button::release() {
    pressed_ = false;
    if (pressedTexture_ && normal_) setTexture(normal_);
}

void Button::touchEnded(const Touch& t) {
    if (!pressed_) return;
    // Releasing first means the callback sees pressed() false and the normal picture, and if it
    // removes the button, onExit() finds no press left to undo.
    release();
    deliver(TouchPhase::Ended, t);
}

void Button::touchCancelled(const Touch& t) {
    if (!pressed_) return;
    release();
    deliver(TouchPhase::Cancelled, t);
}

void Button::onEnter() {
    Sprite::onEnter();
    Engine* e = Engine::current();
    if (!e || !e->input) return;
    // The listener lives in the router and may outlive the button: it reaches it through a weak link.
    std::weak_ptr<Node> weak = weak_from_this();
    // A shared_ptr captured here would form a cycle, button to listener to function to button, and
    // the button would never be freed.
    auto self = [weak]() { return std::static_pointer_cast<Button>(weak.lock()); };
    listener_->onBegan = [self](const Touch& t) { auto b = self(); return b && b->touchBegan(t); };
    listener_->onMoved = [self](const Touch& t) { if (auto b = self()) b->touchMoved(t); };
    listener_->onEnded = [self](const Touch& t) { if (auto b = self()) b->touchEnded(t); };
    listener_->onCancelled = [self](const Touch& t) { if (auto b = self()) b->touchCancelled(t); };
    // Removing before adding keeps a single registration when the button enters a scene again.
    e->input->removeTouchListener(listener_.get());
    e->input->addTouchListener(listener_, this);
}

void Button::onExit() {
    if (Engine* e = Engine::current(); e && e->input) e->input->removeTouchListener(listener_.get());
    // A press cut short here restores the picture without delivering a final phase to the
    // callback.
    if (pressed_) release();
    Sprite::onExit();
}

}  // namespace eng
