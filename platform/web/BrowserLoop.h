#pragma once
#include <functional>

namespace eng {
class Engine;
}

namespace plat {

class DesktopLoop;

// Runs a DesktopLoop's frames from the browser's animation frames, at the engine's frame
// interval: each frame hands control back to the browser. Never returns to the caller, whose
// stack stays as it is (objects on it stay alive); when the engine ends, the page's
// Module.onGameEnded(status) is called. Main thread only.
[[noreturn]] void runInBrowser(DesktopLoop& loop);

// Where the page has Module.onTrace, every trace event from now on goes to it as a line of JSON.
void sendTraceToPage(eng::Engine& engine);

}  // namespace plat
