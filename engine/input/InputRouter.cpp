#include "engine/input/InputRouter.h"

#include <type_traits>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/scene/SceneController.h"

namespace eng {

namespace {
void warn(const std::string& text) {
    if (Engine* e = Engine::current()) e->log.warning("input: " + text);
}
}  // namespace

// One registered listener. Dispatch works on copies of the entry list, so an entry that is
// removed while an event is under way is only flagged and skipped from then on.
struct InputRouter::Entry {
    enum class Kind { Touch, Key, Acceleration, Contact };
    Kind kind = Kind::Touch;
    std::shared_ptr<TouchListener> touch;
    std::shared_ptr<KeyListener> key;
    std::shared_ptr<AccelerationListener> accel;
    std::shared_ptr<ContactListener> contact;
    bool bound = false;  // scene-graph priority, bound to `node`
    std::weak_ptr<Node> node;
    int priority = 0;
    std::uint64_t order = 0;  // registration order, breaks ties
    bool removed = false;

    [[nodiscard]] const void* listener() const {
        switch (kind) {
            case Kind::Touch: return touch.get();
            case Kind::Key: return key.get();
            case Kind::Acceleration: return accel.get();
            case Kind::Contact: return contact.get();
        }
        return nullptr;
    }
};

struct InputRouter::Impl {
    SceneController* scenes = nullptr;
    std::vector<std::shared_ptr<Entry>> entries;
    std::uint64_t nextOrder = 0;

    // A touch that is down and claimed: its claimers in the order they were asked, and the scene
    // that ran when it went down (a touch does not outlive a scene change).
    struct Active {
        Touch touch;
        std::vector<std::weak_ptr<Entry>> claimers;
        std::weak_ptr<Node> scene;
    };
    std::map<int, Active> touches;

    [[nodiscard]] Node* runningScene() const { return scenes ? scenes->runningScene() : nullptr; }
    [[nodiscard]] bool blocked() const { return scenes && scenes->inTransition(); }

    // A node-bound listener listens only while its node is part of the running scene.
    [[nodiscard]] bool active(const Entry& e) const {
        if (e.removed) return false;
        if (!e.bound) return true;
        const NodePtr n = e.node.lock();
        if (!n || !n->isRunning()) return false;
        const Node* root = n.get();
        while (root->parent()) root = root->parent();
        return !scenes || root == scenes->runningScene();
    }

    void dropExpired() {
        std::erase_if(entries, [](const std::shared_ptr<Entry>& e) { return e->removed || (e->bound && e->node.expired()); });
    }

    bool add(const std::shared_ptr<Entry>& e, Node* node) {
        if (!e->listener()) {
            warn("refused an empty listener");
            return false;
        }
        if (e->bound) {
            if (!node) {
                warn("refused a listener bound to no node");
                return false;
            }
            e->node = node->weak_from_this();
            if (e->node.expired()) {
                warn("refused a listener bound to a node that is not held by the scene tree");
                return false;
            }
        }
        for (const auto& other : entries) {
            if (!other->removed && other->listener() == e->listener()) {
                warn("refused a listener that is registered already");
                return false;
            }
        }
        e->order = nextOrder++;
        entries.push_back(e);
        return true;
    }

    // The listeners of one kind in the order they are asked: fixed priorities below zero, then
    // the node-bound ones front to back in draw order, then fixed priorities from zero up.
    std::vector<std::shared_ptr<Entry>> ordered(Entry::Kind kind) {
        dropExpired();
        std::vector<std::shared_ptr<Entry>> before, graph, after;
        for (const auto& e : entries) {
            if (e->kind != kind || !active(*e)) continue;
            (e->bound ? graph : e->priority < 0 ? before : after).push_back(e);
        }
        auto byPriority = [](const std::shared_ptr<Entry>& a, const std::shared_ptr<Entry>& b) {
            return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
        };
        std::stable_sort(before.begin(), before.end(), byPriority);
        std::stable_sort(after.begin(), after.end(), byPriority);
        if (!graph.empty()) {
            std::unordered_map<const Node*, std::size_t> drawIndex;
            if (Node* scene = runningScene()) numberInDrawOrder(scene, drawIndex);
            auto index = [&](const std::shared_ptr<Entry>& e) {
                const NodePtr n = e->node.lock();
                const auto it = drawIndex.find(n.get());
                return it == drawIndex.end() ? std::size_t{0} : it->second;
            };
            std::stable_sort(graph.begin(), graph.end(), [&](const auto& a, const auto& b) {
                const std::size_t ia = index(a), ib = index(b);
                return ia != ib ? ia > ib : a->order < b->order;
            });
        }
        std::vector<std::shared_ptr<Entry>> out;
        out.reserve(before.size() + graph.size() + after.size());
        out.insert(out.end(), before.begin(), before.end());
        out.insert(out.end(), graph.begin(), graph.end());
        out.insert(out.end(), after.begin(), after.end());
        return out;
    }

    // Numbers the nodes in the order they are drawn (negative z children, the node, the rest);
    // hidden nodes are numbered too, since visibility does not silence a listener.
    static void numberInDrawOrder(const Node* n, std::unordered_map<const Node*, std::size_t>& out) {
        const auto& kids = n->children();
        std::size_t i = 0;
        for (; i < kids.size() && kids[i]->localZ() < 0; ++i) numberInDrawOrder(kids[i].get(), out);
        out.emplace(n, out.size() + 1);
        for (; i < kids.size(); ++i) numberInDrawOrder(kids[i].get(), out);
    }

    // Ends a claimed touch by cancelling it at its claimers.
    void cancel(int id) {
        const auto it = touches.find(id);
        if (it == touches.end()) return;
        Active a = std::move(it->second);
        touches.erase(it);
        for (const auto& w : a.claimers) {
            const auto e = w.lock();
            if (e && !e->removed && e->touch->onCancelled) e->touch->onCancelled(a.touch);
        }
    }

    void cancelAll() {
        while (!touches.empty()) cancel(touches.begin()->first);
    }

    // Input is held back during a scene change; touches claimed before it are cancelled.
    bool holdBack() {
        if (!blocked()) return false;
        cancelAll();
        return true;
    }

    // The claimed touch with this id, updated to the new location; null when there is none or
    // when the scene changed since it went down (then it is cancelled).
    Active* follow(int id, Vec2 at) {
        const auto it = touches.find(id);
        if (it == touches.end()) return nullptr;
        const NodePtr scene = it->second.scene.lock();
        if (scene.get() != runningScene()) {
            cancel(id);
            return nullptr;
        }
        it->second.touch.previous = it->second.touch.location;
        it->second.touch.location = at;
        return &it->second;
    }
};

std::shared_ptr<InputRouter::Impl> InputRouter::impl() {
    if (!impl_) {
        impl_ = std::make_shared<Impl>();
        impl_->scenes = scenes_;
    }
    return impl_;
}

// An entry for one listener: bound to `node` (scene-graph priority) or, without a node, at `priority`.
template <class Listener>
void InputRouter::addEntry(std::shared_ptr<Listener> l, Node* node, bool bound, int priority) {
    auto e = std::make_shared<Entry>();
    if constexpr (std::is_same_v<Listener, TouchListener>) {
        e->kind = Entry::Kind::Touch;
        e->touch = std::move(l);
    } else if constexpr (std::is_same_v<Listener, KeyListener>) {
        e->kind = Entry::Kind::Key;
        e->key = std::move(l);
    } else if constexpr (std::is_same_v<Listener, AccelerationListener>) {
        e->kind = Entry::Kind::Acceleration;
        e->accel = std::move(l);
    } else {
        e->kind = Entry::Kind::Contact;
        e->contact = std::move(l);
    }
    e->bound = bound;
    e->priority = priority;
    impl()->add(e, node);
}

void InputRouter::addTouchListener(std::shared_ptr<TouchListener> l, Node* node) { addEntry(std::move(l), node, true, 0); }
void InputRouter::addTouchListenerWithPriority(std::shared_ptr<TouchListener> l, int priority) {
    addEntry(std::move(l), nullptr, false, priority);
}
void InputRouter::addKeyListener(std::shared_ptr<KeyListener> l, Node* node) { addEntry(std::move(l), node, true, 0); }
void InputRouter::addKeyListenerWithPriority(std::shared_ptr<KeyListener> l, int priority) {
    addEntry(std::move(l), nullptr, false, priority);
}
void InputRouter::addAccelerationListener(std::shared_ptr<AccelerationListener> l, Node* node) {
    addEntry(std::move(l), node, true, 0);
}
void InputRouter::addContactListener(std::shared_ptr<ContactListener> l, Node* node) { addEntry(std::move(l), node, true, 0); }

void InputRouter::removeTouchListener(const TouchListener* l) {
    if (!l) return;
    auto self = impl();
    for (const auto& e : self->entries) {
        if (e->kind == Entry::Kind::Touch && e->touch.get() == l) e->removed = true;
    }
    self->dropExpired();
}

void InputRouter::removeKeyListener(const KeyListener* l) {
    if (!l) return;
    auto self = impl();
    for (const auto& e : self->entries) {
        if (e->kind == Entry::Kind::Key && e->key.get() == l) e->removed = true;
    }
    self->dropExpired();
}

void InputRouter::removeAllListeners() {
    auto self = impl();
    for (const auto& e : self->entries) e->removed = true;
    self->entries.clear();
    // Claimed touches have no one left to go to; later moves and ups of them are ignored.
    self->touches.clear();
}

void InputRouter::touchDown(int id, Vec2 at, TouchOrigin origin) {
    auto self = impl();
    if (self->holdBack()) return;
    // A second down for a finger that is still down: the old touch ends as cancelled.
    self->cancel(id);
    Impl::Active a;
    a.touch = Touch{id, at, at, at, origin};
    if (Node* scene = self->runningScene()) a.scene = scene->weak_from_this();
    for (const auto& e : self->ordered(Entry::Kind::Touch)) {
        // Earlier listeners may have removed this one or changed the tree.
        if (!self->active(*e) || !e->touch->enabled || !e->touch->onBegan) continue;
        const bool claimed = e->touch->onBegan(a.touch);
        if (!claimed || e->removed) continue;
        a.claimers.push_back(e);
        if (e->touch->swallows) break;
    }
    if (a.claimers.empty() || self->blocked()) {
        // A claimer that started a scene change at once gets its touch cancelled right away.
        if (!a.claimers.empty()) {
            self->touches[id] = std::move(a);
            self->cancel(id);
        }
        return;
    }
    self->touches[id] = std::move(a);
}

void InputRouter::touchMove(int id, Vec2 at) {
    auto self = impl();
    if (self->holdBack()) return;
    Impl::Active* a = self->follow(id, at);
    if (!a) return;
    const Touch t = a->touch;
    const auto claimers = a->claimers;
    for (const auto& w : claimers) {
        const auto e = w.lock();
        if (e && self->active(*e) && e->touch->onMoved) e->touch->onMoved(t);
        if (self->blocked()) {
            self->cancelAll();
            return;
        }
    }
}

void InputRouter::touchUp(int id, Vec2 at) {
    auto self = impl();
    if (self->holdBack()) return;
    Impl::Active* a = self->follow(id, at);
    if (!a) return;
    const Touch t = a->touch;
    const auto claimers = a->claimers;
    self->touches.erase(id);
    for (const auto& w : claimers) {
        const auto e = w.lock();
        if (e && self->active(*e) && e->touch->onEnded) e->touch->onEnded(t);
    }
}

void InputRouter::touchCancel(int id, Vec2 at) {
    auto self = impl();
    if (self->holdBack()) return;
    if (!self->follow(id, at)) return;
    self->cancel(id);
}

void InputRouter::keyPressed(int code) {
    auto self = impl();
    if (self->blocked()) return;
    for (const auto& e : self->ordered(Entry::Kind::Key)) {
        if (self->active(*e) && e->key->onPressed) e->key->onPressed(code);
        if (self->blocked()) return;
    }
}

void InputRouter::keyReleased(int code) {
    auto self = impl();
    if (self->blocked()) return;
    for (const auto& e : self->ordered(Entry::Kind::Key)) {
        if (self->active(*e) && e->key->onReleased) e->key->onReleased(code);
        if (self->blocked()) return;
    }
}

void InputRouter::acceleration(float x, float y, float z, double time) {
    auto self = impl();
    if (!accelerometer_ || self->blocked()) return;
    for (const auto& e : self->ordered(Entry::Kind::Acceleration)) {
        if (self->active(*e) && e->accel->onAcceleration) e->accel->onAcceleration(x, y, z, time);
    }
}

std::size_t InputRouter::listenerCount() const {
    if (!impl_) return 0;
    return static_cast<std::size_t>(std::count_if(impl_->entries.begin(), impl_->entries.end(), [](const auto& e) {
        return !e->removed && !(e->bound && e->node.expired());
    }));
}

std::size_t InputRouter::claimedTouchCount() const { return impl_ ? impl_->touches.size() : 0; }

}  // namespace eng
