#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Vec2.h"

namespace eng {

class SceneController;

// Key codes delivered to key listeners.
namespace keys {
inline constexpr int Back = 6;       // Escape and the back key
inline constexpr int Backspace = 7;
}  // namespace keys

// What put a touch down: a finger or the mouse, which may wobble and drag, or the keyboard or a
// pad holding the pointer down, a deliberate press.
enum class TouchOrigin : std::uint8_t { Finger, Keys };

// One finger on the screen, in design units (origin bottom-left).
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previous;
    Vec2 start;
    TouchOrigin origin = TouchOrigin::Finger;
};

// Takes one touch at a time. Answering true on began claims the touch: moved, ended and
// cancelled then go to this listener. A claiming listener that swallows keeps the touch from
// the listeners behind it; answering false lets the touch go on.
struct TouchListener {
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    bool swallows = false;
    bool enabled = true;
};

struct KeyListener {
    std::function<void(int code)> onPressed;
    std::function<void(int code)> onReleased;
};

struct AccelerationListener {
    std::function<void(float x, float y, float z, double time)> onAcceleration;
};

// Physics contacts; registered by scenes, never fired since nothing in a scene moves.
struct ContactListener {
    std::function<bool()> onContactBegin;
};

// Delivers input to listeners. Listeners bound to a node are asked in draw order, front
// first ("scene-graph priority"), are paused while their node is not in a running scene, and
// go away with their node. Listeners with a fixed priority are asked by ascending priority
// (negative before the scene-graph ones, zero and positive after; ties in the order of
// registration). Nothing is delivered while the scene controller runs a transition; a touch
// claimed before one is cancelled at its next event. Every operation is safe from inside a
// listener.
class InputRouter {
public:
    explicit InputRouter(SceneController* scenes = nullptr) : scenes_(scenes) {}
    virtual ~InputRouter() = default;

    void addTouchListener(std::shared_ptr<TouchListener> l, Node* node);
    void addTouchListenerWithPriority(std::shared_ptr<TouchListener> l, int priority);
    void addKeyListener(std::shared_ptr<KeyListener> l, Node* node);
    void addAccelerationListener(std::shared_ptr<AccelerationListener> l, Node* node);
    void addContactListener(std::shared_ptr<ContactListener> l, Node* node);
    // A key listener asked by ascending priority like the fixed-priority touch listeners; it
    // is not bound to a node and stays until removed (or until every listener is removed).
    void addKeyListenerWithPriority(std::shared_ptr<KeyListener> l, int priority);
    void removeTouchListener(const TouchListener* l);
    void removeKeyListener(const KeyListener* l);
    // Removes every listener of every kind; safe during dispatch.
    void removeAllListeners();

    // A desktop has no accelerometer: the switch is kept, acceleration never arrives by itself.
    void setAccelerometerEnabled(bool on) { accelerometer_ = on; }
    [[nodiscard]] bool accelerometerEnabled() const { return accelerometer_; }

    // ---- fed by the platform or the script driver (design coordinates) ----
    void touchDown(int id, Vec2 at, TouchOrigin origin = TouchOrigin::Finger);
    void touchMove(int id, Vec2 at);
    void touchUp(int id, Vec2 at);
    void touchCancel(int id, Vec2 at);
    void keyPressed(int code);
    void keyReleased(int code);
    void acceleration(float x, float y, float z, double time);

    // Live listeners of every kind (those of nodes that are gone no longer count).
    [[nodiscard]] std::size_t listenerCount() const;
    // Touches that went down and are claimed by at least one listener.
    [[nodiscard]] std::size_t claimedTouchCount() const;

private:
    struct Entry;
    struct Impl;
    std::shared_ptr<Impl> impl();
    template <class Listener>
    void addEntry(std::shared_ptr<Listener> l, Node* node, bool bound, int priority);

    SceneController* scenes_;
    bool accelerometer_ = false;
    std::shared_ptr<Impl> impl_;
};

}  // namespace eng
