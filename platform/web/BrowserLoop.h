#pragma once
#include <functional>

namespace eng {
class Engine;
}

namespace plat {

class DesktopLoop;

// Runs a DesktopLoop's frames from the browser's animation frames, at the engine's frame
// interval: each frame hands control back to the browser. While nothing can change a frame
// (eng::FrameSchedule) the loop asks for no animation frames at all and leaves the canvas as it
// is; input (any event SDL receives) or a timer for the next due frame wakes it, and the frames
// slept over are passed in one step, as on the desktop. Never returns to the caller, whose stack
// stays as it is (objects on it stay alive); when the engine ends, the page's
// Module.onGameEnded(status) is called.
//
// The browser tells nothing of the mouse until it moves, and the play button that started the
// game was touched on a touch screen: the hand starts hidden and shows from the mouse's first
// move (or a key or pad), as after a touch on the desktop. Main thread only.
[[noreturn]] void runInBrowser(DesktopLoop& loop);

// Where the page has Module.onTrace, every trace event from now on goes to it as a line of JSON.
void sendTraceToPage(eng::Engine& engine);

}  // namespace plat
