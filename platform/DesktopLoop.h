#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Vec2.h"
#include "engine/render/DrawList.h"
#include "platform/input/SdlPointing.h"
#include "platform/video/FrameRenderer.h"
#include "platform/video/WindowOptions.h"

union SDL_Event;

namespace eng {
class Engine;
class FrameSchedule;
class Sprite;
}

namespace plat {

class GameWindow;
class GlImageSource;

// Runs an eng::Engine in a desktop window, one fixed frame interval per frame:
// events, engine.tick(frameInterval), draw (only what changed), present and swap when anything
// changed, then wait for the next frame. While nothing can change a frame (eng::FrameSchedule)
// it sleeps on the window's events until input, work handed over by another thread (the
// engine's main-thread queue wakes it) or the next due timer. Resizing, exposing or restoring
// the window, and a screenshot, redraw it whole.
//
//   eng::Engine engine;
//   plat::DesktopLoop loop(engine, options);
//   if (!loop.open(&why)) ...;      // before the first picture is loaded
//   ... set up the game ...
//   return loop.run();              // the status given to engine.scenes.end()
//
// Input: mouse, touch screen, keyboard and game controllers go through plat::SdlPointing into
// engine.pointer (the pointer is touch 0, touch-screen fingers 1, 2, ...); Escape and the back
// key are key 6, Backspace key 7; F11 toggles fullscreen. Window points become design points
// through engine.scenes.viewToDesign(). Losing the focus cancels every touch and held key
// (not in a scripted run, whose input is the script's alone).
// The pointer is drawn above everything in the pictures given to setPointerLook (the system
// cursor is hidden), unless the options hide it. Minimising runs the background hook (default: stop the
// frame loop), restoring the foreground hook (default: start it); closing ends with status 0.
// The loop must go before the engine it runs.
class DesktopLoop {
public:
    DesktopLoop(eng::Engine& engine, WindowOptions options = {});
    ~DesktopLoop();
    DesktopLoop(const DesktopLoop&) = delete;
    DesktopLoop& operator=(const DesktopLoop&) = delete;

    // Opens the window and the renderer and makes the engine decode pictures onto the GPU (or
    // into memory, where the CPU draws: see WindowOptions::drawing).
    bool open(std::string* error = nullptr);
    [[nodiscard]] bool isOpen() const { return window_ != nullptr; }

    // Frames until the engine has ended; returns its exit status.
    int run();
    // One frame without waiting; false once the engine has ended.
    bool frame();
    // Handles one window or input event (frame() takes them from SDL's queue).
    void handleEvent(const SDL_Event& event);

    // Draws the current state of the scenes and writes it as a PNG (the frame is not shown).
    bool saveScreenshot(const std::string& path);
    // The same, as the script driver's screenshot hook.
    [[nodiscard]] std::function<bool(const std::string&)> screenshotHook();
    // frame() as the script driver's frame hook: from then on every frame of a scripted run is a
    // whole frame in virtual time, with every picture asked for uploaded before it is drawn (so
    // the run is the same each time), without waiting for the display's refresh, without the
    // window's mouse (the script is the pointer) and untouched by the window losing the focus.
    [[nodiscard]] std::function<void()> frameHook();
    // Decoded pictures not yet on the GPU (they hold their pixels in memory until uploaded).
    [[nodiscard]] std::size_t picturesPending() const;

    // The pictures of the drawn pointer, up and held down, and the point of each that points
    // (fractions of its size from the bottom-left).
    void setPointerLook(const std::string& up, const std::string& down, eng::Vec2 hotSpot);

    // What going to the background and coming back does, instead of stopping and starting the frame loop.
    void setLifecycleHooks(std::function<void()> background, std::function<void()> foreground);

    [[nodiscard]] GameWindow* window() const { return window_.get(); }
    // What the last frame drew (nothing before the window opens).
    [[nodiscard]] const FrameStats& lastFrame() const;
    [[nodiscard]] std::uint64_t framesDrawn() const { return framesDrawn_; }
    [[nodiscard]] const WindowOptions& options() const { return options_; }
    // Handles the events SDL has waiting now (each frame starts with this), e.g. those of a
    // pad a script just pressed, so that they reach the game before the script's next line.
    void pumpEvents();
    // Whether the loop needs the next frame whatever the engine says (pictures to upload).
    [[nodiscard]] bool needsFrames() const;

private:
    void updateViewSize();
    void drawFrame();
    [[nodiscard]] eng::Vec2 toDesign(float windowX, float windowY) const;
    void cancelTouches();
    void enterBackground();
    void enterForeground();
    void keyDown(int code);
    void keyUp(int code);
    void drawPointer();
    void handlePointing(const SDL_Event& e);
    void recordStats(double frameMs);
    // Waits for the frame due at `due` (seconds of nowSeconds), on the window's events when the
    // schedule sleeps; an event that ends the wait is handled, after the frames slept over.
    void waitFor(double due, eng::FrameSchedule& schedule);

    // Milliseconds of picture uploads per frame while a fade runs.
    static constexpr double kUploadBudgetMs = 6.0;

    eng::Engine& engine_;
    WindowOptions options_;
    GlImageSource* pictures_ = nullptr;
    std::unique_ptr<GameWindow> window_;
    std::unique_ptr<FrameRenderer> renderer_;
    eng::DrawList list_;
    std::function<void()> background_;
    std::function<void()> foreground_;

    SdlPointing pointing_;
    std::shared_ptr<eng::Sprite> pointerUp_;
    std::shared_ptr<eng::Sprite> pointerDown_;
    bool minimised_ = false;
    bool screenshotTaken_ = false;
    bool scripted_ = false;
    std::uint64_t framesDrawn_ = 0;

    // Statistics over the frames since the last printout.
    int statFrames_ = 0;
    double statSumMs_ = 0;
    double statMaxMs_ = 0;
    double statRedrawn_ = 0;  // sum over the frames of the share of pixels redrawn
    int statShown_ = 0;       // frames that changed anything
};

}  // namespace plat
