#pragma once
#include <memory>
#include <string>

#include "engine/core/Size.h"
#include "engine/render/DrawList.h"
#include "platform/files/Picture.h"
#include "platform/video/WindowOptions.h"

namespace plat {

class GameWindow;

// What the last render() did.
struct FrameStats {
    int drawCalls = 0;
    int quads = 0;        // quads in the list
    int quadsDrawn = 0;   // quads drawn, over every redrawn rectangle
    int rects = 0;        // rectangles redrawn: 0 when nothing changed
    bool full = false;    // the whole viewport was redrawn
    long pixels = 0;      // pixels redrawn
    bool backdrop = false;  // the kept backdrop stood in for the leading commands
    int backdropCommands = 0;  // how many: the commands it stood in for
    int threads = 1;        // threads that drew it
};

// Keeps a window's picture up to date with the engine's draw lists, drawing only what changed.
// The design area (0..width × 0..height, y up) fills the whole viewport (exact fit). Main
// thread only.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;

    virtual void setDesignSize(eng::Size s) = 0;
    // Every frame drawn whole, the way without damage tracking (for comparison).
    virtual void setFullRedraw(bool on) = 0;
    // The next frame is drawn whole (the window was exposed, resized, or its contents lost).
    virtual void invalidate() = 0;
    // Brings the frame (a viewport of that many pixels) up to date with the list.
    virtual void render(const eng::DrawList& list, int viewportWidth, int viewportHeight) = 0;
    [[nodiscard]] virtual const FrameStats& lastFrame() const = 0;
    // Whether the frame changed since it was last shown.
    [[nodiscard]] virtual bool needsPresent() const = 0;
    // Shows in the window what changed since the last call.
    virtual void show(GameWindow& window) = 0;
    // The frame as drawn so far, top row first, opaque.
    [[nodiscard]] virtual Picture readFrame() const = 0;
};

// The renderer for the window, chosen as `drawing` asks (Automatic: the CPU where the window's GL
// is a software rasteriser). The CPU draws, too, in a window without GL and where the GL
// renderer cannot start (the window's cpuReason() says why); nothing, with a reason, only when
// neither can draw.
[[nodiscard]] std::unique_ptr<FrameRenderer> openRenderer(GameWindow& window, Drawing drawing, std::string* error = nullptr);

}  // namespace plat
