#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Size.h"

#include "platform/video/PixelRect.h"
#include "platform/video/WindowOptions.h"

struct SDL_Window;
union SDL_Event;

namespace plat {

class SoftCanvas;

// A resizable SDL window with an OpenGL context, current on the thread that opened it, or,
// after showCpuPictures(), with pictures drawn on the CPU instead. A window asked to draw on
// the CPU never loads OpenGL; where OpenGL cannot start (no library or driver, a context the
// display refuses or that does not answer) the window draws on the CPU instead (cpuReason()).
// Only one should exist at a time: the GL-context flag of GlTextures follows its life.
// Main thread only.
class GameWindow {
public:
    // Starts the video system once for the life of the process. False, with a reason, when
    // there is no display to show a window on (SDL's off-screen stand-ins count only when
    // SDL_VIDEODRIVER names them).
    [[nodiscard]] static bool startVideo(std::string* error = nullptr);
    // Nothing, with a reason, when there is no display or no way to draw in a window.
    [[nodiscard]] static std::unique_ptr<GameWindow> open(const WindowOptions& options, std::string* error = nullptr);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    [[nodiscard]] SDL_Window* handle() const { return window_; }
    [[nodiscard]] std::uint32_t id() const;
    // Size in screen coordinates, the space of mouse and finger positions.
    [[nodiscard]] eng::Size windowSize() const;
    // Size of the drawable in pixels, the GL viewport (larger than the window on high-DPI screens).
    // Where regions are copied, both sizes are the X window's own: without a window manager a
    // fullscreen window keeps its size while SDL reports the screen's, and a region copy that
    // reaches beyond the window's buffer is an X error.
    // The X window's size is asked of the server once and then taken from the window's
    // configure notifications (noteEvent), so that a frame or a touch costs no round trip.
    void drawableSize(int& width, int& height) const;
    // Follows the window's events: its size as the window system reports it.
    void noteEvent(const SDL_Event& event);

    [[nodiscard]] bool fullscreen() const;
    bool setFullscreen(bool on);
    void setTitle(const std::string& title);
    void swap();
    // Whether regions of the back buffer can be copied to the screen without a swap, so that the
    // back buffer keeps its pixels from frame to frame.
    [[nodiscard]] bool showsRegions() const { return copyRegion_ != nullptr; }
    // Copies those regions (GL window coordinates) of the back buffer to the screen.
    void showRegions(const std::vector<PixelRect>& regions);

    // Whether the context's GL is a software rasteriser (no GPU does the drawing).
    [[nodiscard]] bool glIsSoftware() const;
    // Gives up the GL context: from now on pictures come from the CPU (showPixels), textures are
    // kept in memory, and the window's own surface shows them. False, with the GL context kept,
    // where the window system gives no such surface.
    bool showCpuPictures(std::string* error = nullptr);
    [[nodiscard]] bool showsCpuPictures() const { return cpuPictures_; }
    // Why the CPU draws although OpenGL was asked for or might have drawn; empty otherwise.
    [[nodiscard]] const std::string& cpuReason() const { return cpuReason_; }
    void setCpuReason(std::string why) { cpuReason_ = std::move(why); }
    // Copies those rectangles of the canvas (rows from the bottom, sized as drawableSize()) to
    // the screen; after a change of the window's surface, the whole canvas.
    void showPixels(const SoftCanvas& canvas, const std::vector<PixelRect>& regions);

    // The window's surface, where the CPU can draw straight into it: 4 bytes a pixel (blue,
    // green, red, a byte the window ignores), rows from the top. Decided by showCpuPictures(),
    // which then stores textures blue first.
    [[nodiscard]] bool drawsIntoSurface() const { return intoSurface_; }
    struct SurfaceMemory {
        std::uint8_t* top = nullptr;  // null: none now
        int width = 0, height = 0;
        std::ptrdiff_t pitch = 0;
    };
    // Valid until the next call (a resize makes a new one).
    [[nodiscard]] SurfaceMemory surfaceMemory();
    // Shows those rectangles of the surface as drawn there (rows from the bottom of a picture
    // `height` rows tall at its top).
    void showSurface(const std::vector<PixelRect>& regions, int height);

    // The bits the context actually got.
    [[nodiscard]] GlAttributes granted() const { return granted_; }

private:
    GameWindow() = default;
    // The SDL window, made for OpenGL or for its own surface; false with SDL's error.
    bool createWindow(const WindowOptions& o, bool withGl);
    // The window with a current GL context; false, with the window closed, where OpenGL cannot start.
    bool openGl(const WindowOptions& o, std::string* error);
    void closeGl();
    void findRegionCopy();
    // The X window's size (asked of the server when not known); false where there is none.
    [[nodiscard]] bool systemSize(int& width, int& height) const;
    // Starts following the X window: its size from the server, then from its notifications.
    void followSystemWindow(void* display, unsigned long window);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GlAttributes granted_;
    // The windowing system's region copy, when its GL binding has one (its type is in the .cpp).
    void (*copyRegion_)() = nullptr;
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
    // The X window's size as last reported; unknown (0) until asked, and after a window event.
    mutable int systemWidth_ = 0, systemHeight_ = 0;
    bool cpuPictures_ = false;
    bool intoSurface_ = false;
    void* surface_ = nullptr;  // the SDL surface last shown into
    int surfaceWidth_ = 0, surfaceHeight_ = 0;
    std::string cpuReason_;
};

}  // namespace plat
