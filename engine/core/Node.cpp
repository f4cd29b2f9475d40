/*
 * Keeps a tree of nodes with their order, placement, life-cycle hooks, actions, timers and
 * drawing. Adding a child to a running node enters it at once, and detaching a running one sends
 * it the exit hooks. Each frame advanceTree steps a node's actions, timers and onFrame, then its
 * children; visit walks the same tree to fill the draw list with combined transforms, opacity and
 * tint. Child order and the local matrix are cached behind dirty flags. Stepping and the enter and
 * exit hooks work on copies of the lists, because callbacks may change them.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/actions/Action.h"
#include "engine/render/DrawList.h"

namespace eng {

Node::Node() = default;

Node::~Node() {
    // Children are shared and may outlive this node, so their back pointers must not be left
    // dangling.
    for (auto& c : children_) c->parent_ = nullptr;
}

// ---- tree ----

void Node::insertChild(NodePtr child, int localZ) {
    if (!child || child.get() == this) return;
    // A child has one parent at a time. Moving it asks for no cleanup, so its actions and timers
    // survive the move.
    if (child->parent_) child->removeFromParent(false);
    child->parent_ = this;
    child->localZ_ = localZ;
    child->arrival_ = nextArrival_++;
    children_.push_back(child);
    childrenDirty_ = true;
    if (running_) {
        child->onEnter();
        child->onEnterTransitionFinished();
    }
}

void Node::addChild(NodePtr child, int localZ) { insertChild(std::move(child), localZ); }

void Node::addChild(NodePtr child, int localZ, const std::string& name) {
    if (child) child->setName(name);
    insertChild(std::move(child), localZ);
}

void Node::addChild(NodePtr child, int localZ, int tag) {
    if (child) child->setTag(tag);
    insertChild(std::move(child), localZ);
}

void Node::detachChild(std::size_t index, bool cleanup) {
    // Keep the child alive until it has been told it left.
    NodePtr child = children_[index];
    // Taken out before the hooks run: a hook that changes this list would make the index stale.
    // The child's parent pointer stays set until the end.
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    if (child->running_) {
        child->onExitTransitionStart();
        child->onExit();
    }
    // Without cleanup, actions and timers stay attached but stand still, since advanceTree skips a
    // node that is not running; they go on once it is back in a running tree.
    if (cleanup) child->stopEverything();
    child->parent_ = nullptr;
}

// The parent may hold the last reference, and then this node is destroyed before the call returns,
// so members must not be used afterwards.
void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::sortChildren() const {
    if (!childrenDirty_) return;
    // Arrival numbers break ties: children with z 0, 0, -1 and arrivals 0, 1, 2 end up in the
    // order of arrivals 2, 0, 1.
    std::stable_sort(children_.begin(), children_.end(), [](const NodePtr& a, const NodePtr& b) {
        if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
        return a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<NodePtr>& Node::children() const {
    sortChildren();
    return children_;
}

void Node::setLocalZ(int z) {
    if (z == localZ_) return;
    localZ_ = z;
    if (parent_) {
        // Without a fresh arrival number, the old one could place the node before siblings that
        // already have the new z.
        arrival_ = parent_->nextArrival_++;
        parent_->childrenDirty_ = true;
    }
}

Node* Node::childByName(const std::string& name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

Node* Node::childByTag(int tag) const {
    for (const auto& c : children_) {
        if (c->tag_ == tag) return c.get();
    }
    return nullptr;
}

Node* Node::findDescendant(const std::string& name) const {
    // All direct children are compared before any subtree is searched, so a direct child wins over
    // a deeper node of the same name.
    for (const auto& c : children()) {
        if (c->name_ == name) return c.get();
    }
    for (const auto& c : children()) {
        if (Node* n = c->findDescendant(name)) return n;
    }
    return nullptr;
}

Node* Node::findPath(const std::string& path) const {
    const Node* at = this;
    std::stringstream ss(path);
    std::string part;
    while (std::getline(ss, part, '/')) {
        if (part.empty()) continue;
        Node* next = at->childByName(part);
        if (!next) next = at->findDescendant(part);
        if (!next) return nullptr;
        at = next;
    }
    return at == this ? nullptr : const_cast<Node*>(at);
}

// ---- geometry ----

void Node::setPosition(Vec2 p) {
    if (p == position_) return;
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchor(Vec2 a) {
    if (a == anchor_) return;
    anchor_ = a;
    transformDirty_ = true;
}

void Node::setContentSize(Size s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    transformDirty_ = true;
}

void Node::setScale(float sx, float sy) {
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setAnchorIgnoredForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

const Affine& Node::nodeToParent() const {
    if (transformDirty_) {
        const Vec2 anchorPx{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
        const Vec2 at = ignoreAnchor_ ? position_ + anchorPx : position_;
        // Read from right to left: anchor to the origin, scale, rotate, move. With size 100 x 50,
        // anchor (0.5, 0.5), position (200, 100) and scale 2, the local origin goes to (-50, -25),
        // (-100, -50), then (100, 50). An ignored anchor shifts only the final move; scaling and
        // turning still pivot on the anchor.
        toParent_ = Affine::translation(at.x, at.y) * Affine::rotationClockwise(rotation_) *
                    Affine::scaling(scaleX_, scaleY_) * Affine::translation(-anchorPx.x, -anchorPx.y);
        transformDirty_ = false;
    }
    return toParent_;
}

Affine Node::nodeToWorld() const {
    Affine t = nodeToParent();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParent() * t;
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParent().applyToBox(Rect{0, 0, contentSize_.width, contentSize_.height});
}

Rect Node::worldBoundingBox() const {
    return nodeToWorld().applyToBox(Rect{0, 0, contentSize_.width, contentSize_.height});
}

// ---- life cycle ----

void Node::onEnter() {
    // Set before the children are told, so a child that a hook adds here enters through
    // insertChild; it is missing from the copy and does not enter twice. Overrides must call this
    // version, or the node does not count as running.
    running_ = true;
    // Copy: a child's hook may change the list.
    const auto kids = children();
    for (const auto& c : kids) c->onEnter();
}

void Node::onEnterTransitionFinished() {
    const auto kids = children();
    for (const auto& c : kids) c->onEnterTransitionFinished();
}

void Node::onExitTransitionStart() {
    const auto kids = children();
    for (const auto& c : kids) c->onExitTransitionStart();
}

void Node::onExit() {
    running_ = false;
    const auto kids = children();
    for (const auto& c : kids) c->onExit();
}

// ---- actions ----

Action* Node::runAction(ActionPtr action) {
    if (!action) return nullptr;
    actions_.push_back(action);
    action->start(this);
    return action.get();
}

void Node::stopAllActions() {
    auto stopping = std::move(actions_);
    // A moved-from vector has no guaranteed content, hence the clear. Actions started while the
    // old ones stop go into this emptied list and are kept.
    actions_.clear();
    for (auto& a : stopping) a->stop();
}

void Node::stopAction(Action* action) {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i].get() == action) {
            ActionPtr keep = actions_[i];
            actions_.erase(actions_.begin() + static_cast<std::ptrdiff_t>(i));
            keep->stop();
            return;
        }
    }
}

void Node::stopActionsByTag(int tag) {
    // Matches are gathered here and stopped after the erase, because stopping one may run code
    // that changes actions_.
    std::vector<ActionPtr> stopping;
    std::erase_if(actions_, [&](const ActionPtr& a) {
        if (a->tag() != tag) return false;
        stopping.push_back(a);
        return true;
    });
    for (auto& a : stopping) a->stop();
}

Action* Node::actionByTag(int tag) const {
    for (const auto& a : actions_) {
        if (a->tag() == tag && !a->stopped()) return a.get();
    }
    return nullptr;
}

std::size_t Node::runningActionCount() const {
    return static_cast<std::size_t>(std::count_if(actions_.begin(), actions_.end(),
                                                  [](const ActionPtr& a) { return !a->stopped(); }));
}

// ---- timers ----

void Node::schedule(const std::string& key, TimerFn fn, float interval, int repeat, float delay) {
    unschedule(key);
    auto t = std::make_shared<Timer>();
    t->key = key;
    t->fn = std::move(fn);
    t->interval = interval < 0 ? 0 : interval;
    t->repeatsLeft = repeat;
    t->delay = delay < 0 ? 0 : delay;
    // A timer made inside a timer callback of this node is not in that frame's copy, so it starts
    // counting in the next frame.
    timers_.push_back(std::move(t));
}

void Node::unschedule(const std::string& key) {
    std::erase_if(timers_, [&](const std::shared_ptr<Timer>& t) {
        if (t->key != key) return false;
        // The flag reaches the copy that advanceSelf may be stepping, so a timer unscheduled by an
        // earlier callback does not fire in the same frame.
        t->cancelled = true;
        return true;
    });
}

void Node::unscheduleAll() {
    for (auto& t : timers_) t->cancelled = true;
    timers_.clear();
}

bool Node::isScheduled(const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) { return t->key == key; });
}

void Node::stopEverything() {
    stopAllActions();
    unscheduleAll();
    const auto kids = children_;
    for (const auto& c : kids) c->stopEverything();
}

// ---- frame ----

void Node::advanceSelf(double dt) {
    if (!actions_.empty()) {
        // Step a snapshot: an action's callback may start or stop actions of this node.
        const auto stepping = actions_;
        for (const auto& a : stepping) {
            if (a->stopped()) continue;
            if (a->step(dt)) a->stop();
        }
        std::erase_if(actions_, [](const ActionPtr& a) { return a->stopped(); });
    }
    if (!timers_.empty()) {
        constexpr double eps = TimedAction::kTimeEpsilon;
        // More calls than this in one frame are dropped rather than let a tiny interval stall it.
        constexpr int kMaxCallsPerFrame = 64;
        const auto ticking = timers_;
        for (const auto& t : ticking) {
            if (t->cancelled) continue;
            t->elapsed += dt;
            if (!t->started) {
                const double first = t->delay > 0 ? t->delay : t->interval;
                if (t->elapsed < first - eps) continue;
                t->started = true;
                const double since = t->elapsed;
                // Time beyond the first due moment counts toward the next call: a delay of 2, an
                // interval of 0.5 and 2.25 elapsed leave 0.25.
                t->elapsed = t->interval > 0 ? t->elapsed - first : 0.0;
                t->fn(static_cast<float>(since));
                // repeatsLeft counts the calls after the first. With repeat 1 the timer passes
                // here, drops to 0 before its second call and is cancelled after it; -1 is not
                // decremented and so never reaches 0.
                if (t->repeatsLeft == 0) t->cancelled = true;
                if (t->interval <= 0) continue;  // every-frame timers: once per frame
            } else if (t->interval <= 0) {
                if (t->repeatsLeft > 0) --t->repeatsLeft;
                t->elapsed = 0;
                t->fn(static_cast<float>(dt));
                if (t->repeatsLeft == 0) t->cancelled = true;
                continue;
            }
            // A long frame is caught up call by call: 1.25 s at interval 0.5 gives two calls and
            // keeps 0.25. The epsilon accepts sums that rounding left just short, and cancelled is
            // tested each round because the callback may unschedule the timer.
            for (int calls = 0; !t->cancelled && t->elapsed >= t->interval - eps; ++calls) {
                if (calls == kMaxCallsPerFrame) {
                    // Drops the whole intervals still owed but keeps the phase: 3.25 s at interval
                    // 0.5 becomes 0.25.
                    t->elapsed = std::fmod(t->elapsed, t->interval);
                    break;
                }
                const double since = t->elapsed;
                t->elapsed -= t->interval;
                if (t->repeatsLeft > 0) --t->repeatsLeft;
                t->fn(static_cast<float>(since));
                if (t->repeatsLeft == 0) t->cancelled = true;
            }
        }
        std::erase_if(timers_, [](const auto& t) { return t->cancelled; });
    }
    onFrame(static_cast<float>(dt));
}

double Node::quietFor(bool hidden, double pixelsPerUnit, double pixelsPerDesignUnit) const {
    if (!running_) return std::numeric_limits<double>::infinity();
    hidden = hidden || !visible_;
    if (!hidden && changesByItself()) return 0.0;
    double q = std::numeric_limits<double>::infinity();
    const Sight sight{pixelsPerUnit, pixelsPerDesignUnit, this};
    for (const auto& a : actions_) {
        if (a->stopped() || (hidden && a->onlyLooks())) continue;
        q = std::min(q, a->quietFor(sight));
    }
    for (const auto& t : timers_) {
        if (t->cancelled) continue;
        const double due = t->started ? t->interval : (t->delay > 0 ? t->delay : t->interval);
        // A timer with a delay of 3 and 1 s elapsed allows 2 s of quiet; an every-frame timer that
        // has started allows none.
        q = std::min(q, due <= 0 ? 0.0 : std::max(0.0, due - t->elapsed));
    }
    // A child's coordinates are this node's, magnified by its scale.
    const double inside =
        std::isfinite(pixelsPerUnit) ? pixelsPerUnit * std::max(std::abs(scaleX_), std::abs(scaleY_)) : pixelsPerUnit;
    // Children get the larger axis scale so that no move is underrated: 2 pixels per unit with
    // scales 0.5 and 3 gives 6. An infinite value is passed on unmultiplied, since infinity times
    // a zero scale is not a number.
    for (const auto& c : children_) {
        if (q <= 0) break;
        q = std::min(q, c->quietFor(hidden, inside, pixelsPerDesignUnit));
    }
    return q;
}

void Node::advanceTree(double dt) {
    if (!running_) return;
    // Keep this node alive while its own callbacks run.
    NodePtr self = weak_from_this().lock();
    advanceSelf(dt);
    if (children_.empty()) return;
    const auto kids = children();
    for (const auto& c : kids) {
        // The copy is taken after advanceSelf, so a child added there is stepped in this frame,
        // while one that an earlier sibling removed or moved away is skipped.
        if (c->parent_ == this) c->advanceTree(dt);
    }
}

void Node::visit(DrawList& out, const Affine& parentWorld, const DrawState& parentState) {
    if (!visible_) return;
    if (globalZ_ != 0 && globalZ_ != out.currentGlobalZ()) {
        // This subtree (children with global z 0 included) is drawn in the group of its own global z.
        const std::size_t back = out.enterGlobalZ(globalZ_);
        visitInGroup(out, parentWorld, parentState);
        out.leaveGlobalZ(back);
        return;
    }
    visitInGroup(out, parentWorld, parentState);
}

void Node::visitInGroup(DrawList& out, const Affine& parentWorld, const DrawState& parentState) {
    if (!visible_) return;
    const Affine world = parentWorld * nodeToParent();
    DrawState mine;
    // The products are computed as int and cannot wrap at 255. Full opacity is neutral: 128 under
    // 255 stays 128, and 128 under 128 gives 64.
    mine.opacity = static_cast<std::uint8_t>(opacity_ * parentState.opacity / 255);
    mine.color = {static_cast<std::uint8_t>(color_.r * parentState.color.r / 255),
                  static_cast<std::uint8_t>(color_.g * parentState.color.g / 255),
                  static_cast<std::uint8_t>(color_.b * parentState.color.b / 255)};
    DrawState forChildren;
    // Without the cascade flag, children receive what this node was handed, so an ancestor's
    // opacity still passes through it.
    forChildren.opacity = cascadeOpacity_ ? mine.opacity : parentState.opacity;
    forChildren.color = cascadeColor_ ? mine.color : parentState.color;

    sortChildren();
    std::size_t i = 0;
    // Children with negative z are drawn behind this node.
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->visit(out, world, forChildren);
    draw(out, world, mine);
    // Continues from the first child with z 0 or more, so each child is visited once. Both loops
    // walk the live list, so drawing must not add or remove children.
    for (; i < children_.size(); ++i) children_[i]->visit(out, world, forChildren);
}

}  // namespace eng
