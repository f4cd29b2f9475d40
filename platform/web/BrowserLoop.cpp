#include "platform/web/BrowserLoop.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/FrameSchedule.h"
#include "platform/DesktopLoop.h"

namespace {
// The page's trace listener (Module.onTrace), for a test driver or benchmark watching real play.
EM_JS(int, pageWantsTrace, (), { return Module.onTrace ? 1 : 0; });
EM_JS(void, traceToPage, (const char* line), { Module.onTrace(UTF8ToString(line)); });
// The page's frame listener (Module.onFrame), for a benchmark: the time each game frame ended,
// and whether the loop slept before it (the time since the last frame is then no hitch).
EM_JS(int, pageWantsFrames, (), { return Module.onFrame ? 1 : 0; });
EM_JS(void, frameToPage, (double ms, int slept), { Module.onFrame(ms, !!slept); });
// The page's pointer listener (Module.onPointer), for a test: whether the hand is drawn, at
// the first frame and whenever that changes.
EM_JS(int, pageWantsPointer, (), { return Module.onPointer ? 1 : 0; });
EM_JS(void, pointerToPage, (int shown), { Module.onPointer(!!shown); });
}  // namespace

// The bytes the program's allocations hold now (Module._horsecareHeapInUse()), for a benchmark
// watching the heap over several tours: the heap's size only ever grows.
extern "C" EMSCRIPTEN_KEEPALIVE double horsecareHeapInUse() { return static_cast<double>(mallinfo().uordblks); }

namespace plat {

namespace {

// Seconds on the page's clock (performance.now()).
double nowSeconds() { return emscripten_get_now() / 1000.0; }
// A little early is on time: animation frames come at the display's rate, not the game's.
constexpr double kEarly = 0.002;
// How often a loop stopped by the game (in the background) looks at its events.
constexpr double kBackgroundWaitMs = 200;

struct Pacing {
    DesktopLoop* loop = nullptr;
    eng::Engine* engine = nullptr;
    std::optional<eng::FrameSchedule> schedule;
    double due = 0;        // when the next frame is due (seconds; may be infinite)
    bool paused = false;   // no animation frames are asked for
    bool slept = false;    // the loop slept since the last frame
    long timer = 0;        // the timeout that ends the pause at `due`, if any
    bool reportFrames = false;
    bool reportPointer = false;
    int pointerShown = -1;  // as last told to the page
};
Pacing pacing;

void wake(bool now) {
    if (!pacing.paused) return;
    pacing.paused = false;
    if (pacing.timer) emscripten_clear_timeout(pacing.timer);
    pacing.timer = 0;
    // Input is handled in the next animation frame, not at the due time.
    if (now) pacing.due = 0;
    emscripten_resume_main_loop();
}

void wakeAtDue(void*) {
    pacing.timer = 0;
    wake(false);
}

// SDL calls this for every event it receives (input, window changes, work handed over).
int wakeOnEvent(void*, SDL_Event*) {
    wake(true);
    return 0;
}

// No animation frames until an event or, when `ms` is finite, that many milliseconds.
void sleepFor(double ms) {
    pacing.paused = true;
    pacing.slept = true;
    emscripten_pause_main_loop();
    if (std::isfinite(ms)) pacing.timer = emscripten_set_timeout(wakeAtDue, std::max(0.0, ms), nullptr);
}

void reportPointer() {
    const eng::PointerInput& p = pacing.engine->pointer;
    const int shown = p.shown() ? 1 : 0;
    if (shown == pacing.pointerShown) return;
    pacing.pointerShown = shown;
    pointerToPage(shown);
}

void gameEnded() {
    emscripten_cancel_main_loop();
    const std::string call =
        "Module.onGameEnded && Module.onGameEnded(" + std::to_string(pacing.engine->scenes.exitStatus()) + ")";
    emscripten_run_script(call.c_str());
}

// One animation frame of the browser: a game frame when its time has come.
void animationFrame() {
    eng::Engine& engine = *pacing.engine;
    eng::FrameSchedule& schedule = *pacing.schedule;
    const double now = nowSeconds();
    if (!engine.scenes.loopRunning()) {
        // Stopped by the game (in the background): only the events, a few times a second.
        if (!pacing.loop->frame()) return gameEnded();
        schedule.restart(nowSeconds());
        pacing.due = 0;
        if (!engine.scenes.loopRunning()) sleepFor(kBackgroundWaitMs);
        return;
    }
    if (now + kEarly < pacing.due) return;
    schedule.beginFrame(now);
    const bool going = pacing.loop->frame();
    if (pacing.reportFrames) frameToPage(emscripten_get_now(), pacing.slept);
    pacing.slept = false;
    if (pacing.reportPointer) reportPointer();
    if (!going) return gameEnded();
    const double after = nowSeconds();
    pacing.due = schedule.planNext(after, pacing.loop->needsFrames());
    if (schedule.sleeping()) sleepFor((pacing.due - after - kEarly) * 1000.0);
}

}  // namespace

void sendTraceToPage(eng::Engine& engine) {
    if (pageWantsTrace()) engine.trace.addListener([](const nlohmann::json& e) { traceToPage(e.dump().c_str()); });
}

void runInBrowser(DesktopLoop& loop) {
    pacing.loop = &loop;
    pacing.engine = eng::Engine::current();
    pacing.schedule.emplace(*pacing.engine);
    pacing.schedule->restart(nowSeconds());
    pacing.due = 0;
    pacing.reportFrames = pageWantsFrames() != 0;
    pacing.reportPointer = pageWantsPointer() != 0;
    pacing.engine->pointer.mouseLeft();
    SDL_AddEventWatch(wakeOnEvent, nullptr);
    emscripten_set_main_loop(animationFrame, 0, 1);
    __builtin_unreachable();
}

}  // namespace plat
