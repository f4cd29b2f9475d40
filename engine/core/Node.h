#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Sight.h"
#include "engine/core/Affine.h"
#include "engine/core/Color.h"
#include "engine/core/Rect.h"

namespace eng {

class Action;
class DrawList;
class Node;
using NodePtr = std::shared_ptr<Node>;
using ActionPtr = std::shared_ptr<Action>;

// Opacity and tint handed down the tree while drawing.
struct DrawState {
    std::uint8_t opacity = 255;
    Color3 color = Color3::white();
};

// A node of the scene tree. Parents own their children (shared, so that a node stays alive
// while a callback of its own runs); everything else holds plain non-owning pointers.
// Actions and timers of a node advance only while it is part of the running scene.
class Node : public std::enable_shared_from_this<Node> {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    template <class T = Node, class... Args>
    [[nodiscard]] static std::shared_ptr<T> make(Args&&... args) {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }

    // ---- tree ----
    void addChild(NodePtr child, int localZ = 0);
    void addChild(NodePtr child, int localZ, const std::string& name);
    void addChild(NodePtr child, int localZ, int tag);
    // `cleanup` also stops the actions and timers of the removed subtree.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    [[nodiscard]] Node* parent() const { return parent_; }
    // Children in draw order: ascending local z, ties in insertion order.
    [[nodiscard]] const std::vector<NodePtr>& children() const;
    [[nodiscard]] Node* childByName(const std::string& name) const;
    [[nodiscard]] Node* childByTag(int tag) const;
    // First node of that name anywhere below (depth first, draw order).
    [[nodiscard]] Node* findDescendant(const std::string& name) const;
    // "a/b/c": each step a descendant of the previous one by name.
    [[nodiscard]] Node* findPath(const std::string& path) const;
    [[nodiscard]] NodePtr shared() { return shared_from_this(); }

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    [[nodiscard]] int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    [[nodiscard]] int localZ() const { return localZ_; }
    // A node whose z changes comes after the siblings that already have the new z.
    void setLocalZ(int z);
    // A subtree with a global z other than 0 is drawn above (or below) everything of a lower
    // global z, wherever it stands in the tree; its children with global z 0 go with it.
    [[nodiscard]] float globalZ() const { return globalZ_; }
    void setGlobalZ(float z) { globalZ_ = z; }

    // ---- geometry ----
    [[nodiscard]] Vec2 position() const { return position_; }
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    [[nodiscard]] Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 a);
    [[nodiscard]] Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s);
    [[nodiscard]] float scaleX() const { return scaleX_; }
    [[nodiscard]] float scaleY() const { return scaleY_; }
    // The uniform scale: the x scale, which a uniform setScale sets alike on both axes.
    [[nodiscard]] float scale() const { return scaleX_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    // Degrees, positive turns clockwise.
    [[nodiscard]] float rotation() const { return rotation_; }
    void setRotation(float degrees);
    // Layers and scenes put their bottom-left corner at their position.
    [[nodiscard]] bool anchorIgnoredForPosition() const { return ignoreAnchor_; }
    void setAnchorIgnoredForPosition(bool ignore);

    [[nodiscard]] bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    [[nodiscard]] std::uint8_t opacity() const { return opacity_; }
    void setOpacity(std::uint8_t o) { opacity_ = o; }
    [[nodiscard]] Color3 color() const { return color_; }
    void setColor(Color3 c) { color_ = c; }
    // When set, children are drawn with this node's opacity and tint multiplied in.
    [[nodiscard]] bool cascadesOpacity() const { return cascadeOpacity_; }
    void setCascadesOpacity(bool c) { cascadeOpacity_ = c; }
    [[nodiscard]] bool cascadesColor() const { return cascadeColor_; }
    void setCascadesColor(bool c) { cascadeColor_ = c; }

    [[nodiscard]] const Affine& nodeToParent() const;
    [[nodiscard]] Affine nodeToWorld() const;
    [[nodiscard]] Affine worldToNode() const { return nodeToWorld().inverse(); }
    [[nodiscard]] Vec2 convertToWorld(Vec2 local) const { return nodeToWorld().apply(local); }
    [[nodiscard]] Vec2 convertToNode(Vec2 world) const { return worldToNode().apply(world); }
    // The axis-aligned box, in the parent's coordinates, of the content rectangle with the
    // node's current scale and rotation: what every hit test uses.
    [[nodiscard]] Rect boundingBox() const;
    // The same box in world (scene) coordinates.
    [[nodiscard]] Rect worldBoundingBox() const;

    // ---- life cycle ----
    [[nodiscard]] bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionFinished();
    virtual void onExitTransitionStart();
    virtual void onExit();

    // ---- actions ----
    // Starts the action on this node at once (it captures its start values now) and returns it.
    Action* runAction(ActionPtr action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionsByTag(int tag);
    [[nodiscard]] Action* actionByTag(int tag) const;
    [[nodiscard]] std::size_t runningActionCount() const;

    // ---- timers ----
    using TimerFn = std::function<void(float dt)>;
    // Calls fn every `interval` seconds (0: every frame), `repeat` extra times after the first
    // (-1: forever). The first call comes after `delay` when it is positive, else after one
    // interval. fn gets the time since its previous call. A timer with the same key replaces
    // the older one.
    void schedule(const std::string& key, TimerFn fn, float interval = 0.0f, int repeat = -1, float delay = 0.0f);
    void scheduleOnce(const std::string& key, TimerFn fn, float delay) { schedule(key, std::move(fn), 0.0f, 0, delay); }
    void unschedule(const std::string& key);
    void unscheduleAll();
    [[nodiscard]] bool isScheduled(const std::string& key) const;
    // Stops every action and timer of this node and of its whole subtree.
    void cleanup() { stopEverything(); }

    // Seconds from now during which advancing this subtree changes nothing on screen and calls
    // nothing, so a frame loop may sleep: 0 while an action, an every-frame timer or a node's
    // own frame work (particles, a scroll's inertia) may change the next frame; else the time
    // to the next due timer, waiting action or visible step of an action; infinity when nothing
    // is due at all. Hidden nodes count only with what calls something (timers, actions that
    // are more than looks, see Action::onlyLooks). `pixelsPerUnit`: screen pixels per unit of
    // this node's parent's coordinates, so that a move counts once it reaches a pixel (see
    // Sight); by default every change counts.
    [[nodiscard]] double quietFor(double pixelsPerUnit = Sight::kEveryChange) const {
        return quietFor(false, pixelsPerUnit, pixelsPerUnit);
    }

    // Steps this node's actions and timers, then its children's, by dt seconds (several frames'
    // worth at once only over a quiet span, see quietFor).
    void advanceTree(double dt);
    // Appends this subtree's drawing to the list, in draw order.
    virtual void visit(DrawList& out, const Affine& parentWorld, const DrawState& parentState);
    // The same, ignoring this node's global z (the group has been chosen).
    void visitInGroup(DrawList& out, const Affine& parentWorld, const DrawState& parentState);

protected:
    // Draws this node alone; `world` is its node-to-world transform.
    virtual void draw(DrawList&, const Affine& /*world*/, const DrawState& /*state*/) {}
    // Per-frame work of the node itself (simulations, inertia), after its actions and timers;
    // called only while the node is in the running scene.
    virtual void onFrame(float /*dt*/) {}
    // Whether onFrame may change anything in the next frame (false: it does nothing now).
    [[nodiscard]] virtual bool changesByItself() const { return false; }
    void markTransformDirty() { transformDirty_ = true; }

private:
    struct Timer {
        std::string key;
        TimerFn fn;
        double interval;
        int repeatsLeft;  // -1: forever
        double delay;
        double elapsed = 0.0;  // double: float sums slip a frame within minutes
        bool started = false;
        bool cancelled = false;
    };

    void insertChild(NodePtr child, int localZ);
    void detachChild(std::size_t index, bool cleanup);
    void sortChildren() const;
    void advanceSelf(double dt);
    [[nodiscard]] double quietFor(bool hidden, double pixelsPerUnit, double pixelsPerDesignUnit) const;
    void stopEverything();

    Node* parent_ = nullptr;
    mutable std::vector<NodePtr> children_;
    mutable bool childrenDirty_ = false;
    std::uint64_t arrival_ = 0;
    std::uint64_t nextArrival_ = 0;

    std::string name_;
    int tag_ = -1;
    int localZ_ = 0;
    float globalZ_ = 0.0f;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    float rotation_ = 0.0f;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3 color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    mutable Affine toParent_;
    mutable bool transformDirty_ = true;

    bool running_ = false;
    std::vector<ActionPtr> actions_;
    std::vector<std::shared_ptr<Timer>> timers_;
};

}  // namespace eng
