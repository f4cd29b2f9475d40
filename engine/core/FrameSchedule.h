#pragma once
#include <limits>

namespace eng {

class Engine;

// When a frame loop runs its next frame, so that it sleeps while nothing can change one: one
// frame interval after the last frame while anything may change the next (Engine::quietFor is
// 0), else the frame in which the next timer or waiting action is due, or never (infinity) until
// the loop is woken by input or by work handed over from another thread. The frames slept over
// are passed in one step when the loop wakes, so the game's virtual time, and every timer, runs
// as it does frame by frame. Times are seconds on the loop's own clock (real or virtual).
//
//   schedule.restart(now());
//   for (;;) {
//       schedule.beginFrame(now());     // also before handling the event that woke the loop
//       ... events, engine.tick(interval), draw ...
//       wait until schedule.planNext(now(), busy) or an event or a wake-up;
//   }
//
// The desktop loop runs on this; a loop driven from outside (a browser's) can ask planNext()
// whether to keep asking for frames. Main thread only.
class FrameSchedule {
public:
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    explicit FrameSchedule(Engine& engine) : engine_(engine) {}

    // Starts a new schedule whose next frame is due at `now` (the first frame, back from the
    // background).
    void restart(double now);
    // Before the frame run at `now`, due or woken early: passes the engine over the frames that
    // would have run since the last one and changed nothing. Calls after the first, until the
    // next planNext, do nothing.
    void beginFrame(double now);
    // After a frame: when the next one is due. `busy`: the loop itself needs the next frame
    // (pictures still to upload, say) whatever the engine says.
    [[nodiscard]] double planNext(double now, bool busy);
    // Whether the last plan waits longer than one frame interval (the loop may sleep on events).
    [[nodiscard]] bool sleeping() const { return quietFrames_ > 0; }

private:
    Engine& engine_;
    double lastFrame_ = 0;    // when the last frame run was due
    double quietFrames_ = 0;  // frames after it sure to change nothing (may be infinite)
    bool begun_ = false;      // beginFrame ran since the last plan
};

}  // namespace eng
