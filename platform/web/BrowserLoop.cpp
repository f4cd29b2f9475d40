#include "platform/web/BrowserLoop.h"

#include <emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "platform/DesktopLoop.h"

namespace {
// The page's trace listener (Module.onTrace), for a test driver or benchmark watching real play.
EM_JS(int, pageWantsTrace, (), { return Module.onTrace ? 1 : 0; });
EM_JS(void, traceToPage, (const char* line), { Module.onTrace(UTF8ToString(line)); });
// The page's frame listener (Module.onFrame), for a benchmark: the time each game frame ended.
EM_JS(int, pageWantsFrames, (), { return Module.onFrame ? 1 : 0; });
EM_JS(void, frameToPage, (double ms), { Module.onFrame(ms); });
}  // namespace

namespace plat {

namespace {

struct Pacing {
    DesktopLoop* loop = nullptr;
    bool reportFrames = false;
    eng::Engine* engine = nullptr;
    double next = 0;
};
Pacing pacing;

// One animation frame of the browser: a game frame when its time has come.
void animationFrame() {
    const double now = emscripten_get_now();
    eng::Engine& engine = *pacing.engine;
    const double interval = engine.scenes.frameInterval() * 1000.0;
    // A little early is on time: animation frames come at the display's rate, not the game's.
    if (engine.scenes.loopRunning() && now + 2.0 < pacing.next) return;
    const bool going = pacing.loop->frame();
    if (pacing.reportFrames) frameToPage(emscripten_get_now());
    if (!going) {
        emscripten_cancel_main_loop();
        const std::string call = "Module.onGameEnded && Module.onGameEnded(" + std::to_string(engine.scenes.exitStatus()) + ")";
        emscripten_run_script(call.c_str());
        return;
    }
    pacing.next += interval;
    // A frame that ran late (or a page that was hidden) starts a new schedule.
    if (pacing.next < now - interval) pacing.next = now + interval;
}

}  // namespace

void sendTraceToPage(eng::Engine& engine) {
    if (pageWantsTrace()) engine.trace.addListener([](const nlohmann::json& e) { traceToPage(e.dump().c_str()); });
}

void runInBrowser(DesktopLoop& loop) {
    pacing.loop = &loop;
    pacing.engine = eng::Engine::current();
    pacing.next = emscripten_get_now();
    pacing.reportFrames = pageWantsFrames() != 0;
    emscripten_set_main_loop(animationFrame, 0, 1);
    __builtin_unreachable();
}

}  // namespace plat
