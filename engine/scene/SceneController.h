#pragma once
#include <functional>
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/Size.h"

namespace eng {

class DrawList;
class Trace;

// Runs one scene at a time and changes scenes through a fade through a colour.
//
// Order of calls during a fade of duration d from scene A to scene B:
//   t = 0    A.onExitTransitionStart(), B.onEnter()        (both scenes advance from here on)
//   0..d/2   A is drawn under a rising black cover
//   d/2..d   B is drawn under a falling cover
//   t = d    A.onExit(), B.onEnterTransitionFinished(); A's actions and timers are stopped
//            and A is released at the end of that frame
// t counts from the request: a fade asked for during a frame starts with the next frame.
// Input is not delivered while a fade runs.
class SceneController {
public:
    SceneController();
    ~SceneController();

    void setTrace(Trace* t) { trace_ = t; }

    // Shows the first scene at once, without a transition.
    void runFirst(NodePtr scene);
    // Replaces the running scene through a fade of `duration` seconds through `color`.
    void replaceWithFade(NodePtr scene, float duration, Color3 color = Color3::black());
    // Replaces the running scene at once.
    void replace(NodePtr scene);

    [[nodiscard]] Node* runningScene() const { return running_.get(); }
    // The scene that is coming in during a fade, else the running one.
    [[nodiscard]] Node* activeScene() const { return incoming_ ? incoming_.get() : running_.get(); }
    [[nodiscard]] bool inTransition() const { return incoming_ != nullptr; }

    // One frame: hand-over work, scene advance, fade progress. Does nothing while the loop is stopped.
    void tick(float dt);
    // Seconds during which frames would change nothing that shows (Node::quietFor of the
    // running scene, a move counting once it reaches a pixel of the view; 0 during a fade or
    // with an after-tick hook; infinity without a scene).
    [[nodiscard]] double quietFor() const;
    // Advances the virtual time and the running scene by a span no longer than quietFor(), in
    // one step, to where the frames of that span would have brought it (none of them would have
    // shown a change).
    void passQuiet(double seconds);
    // Appends the frame's drawing (scene and fade cover) to the list.
    void draw(DrawList& out) const;

    // The virtual time: the sum of all frame intervals ticked so far.
    [[nodiscard]] double time() const { return time_; }
    [[nodiscard]] float frameInterval() const { return frameInterval_; }
    void setFrameInterval(float seconds) { frameInterval_ = seconds > 0 ? seconds : frameInterval_; }

    // The design area, stretched over the whole view (exact fit).
    [[nodiscard]] Size designSize() const { return designSize_; }
    void setDesignSize(Size s) { designSize_ = s; }
    [[nodiscard]] Size viewSize() const { return viewSize_; }
    void setViewSize(Size s) { viewSize_ = s; }
    [[nodiscard]] Size visibleSize() const { return designSize_; }
    // A point of the view (origin top-left, pixels) in design units (origin bottom-left).
    [[nodiscard]] Vec2 viewToDesign(Vec2 view) const;

    // Stops and restarts the frame loop (background and foreground).
    void stopLoop() { loopRunning_ = false; }
    void startLoop() { loopRunning_ = true; }
    [[nodiscard]] bool loopRunning() const { return loopRunning_; }

    // Ends the application with the status; the platform loop exits after this frame.
    void end(int status);
    [[nodiscard]] bool ended() const { return ended_; }
    [[nodiscard]] int exitStatus() const { return exitStatus_; }

    [[nodiscard]] std::uint64_t frameCount() const { return frames_; }

    // Whether the development statistics (frame time, draw calls) are shown.
    void setStatisticsShown(bool shown) { statisticsShown_ = shown; }
    [[nodiscard]] bool statisticsShown() const { return statisticsShown_; }

    // Leaves and releases every scene (before the engine's services go away).
    void shutdown();

    // Runs right after each tick (the script driver hooks here).
    void setAfterTick(std::function<void()> fn) { afterTick_ = std::move(fn); }

private:
    void finishTransition();

    NodePtr running_;
    NodePtr incoming_;
    NodePtr releasing_;
    float fadeDuration_ = 0;
    float fadeElapsed_ = 0;
    Color3 fadeColor_;

    double time_ = 0;
    float frameInterval_ = 1.0f / 60.0f;
    Size designSize_{960, 640};
    Size viewSize_{960, 640};
    bool loopRunning_ = true;
    bool ended_ = false;
    int exitStatus_ = 0;
    std::uint64_t frames_ = 0;
    bool statisticsShown_ = false;
    Trace* trace_ = nullptr;
    std::function<void()> afterTick_;
};

}  // namespace eng
