/*
 * Drives the engine from SDL. In run(), a FrameSchedule says when each frame is due, frame()
 * drains the event queue, ticks the engine, fills one draw list and renders it, and waitFor()
 * spends the time in between. window_ doubles as the "is open" flag: until open() succeeds,
 * frame(), run() and saveScreenshot() give up at once. The engine owns the image source, and
 * pictures_ only borrows it. handleEvent() does not stop the loop itself; it tells the scenes to
 * end, and frame() notices.
 */
#include "platform/DesktopLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/FrameSchedule.h"
#include "engine/core/Sprite.h"
#include "platform/files/HeaderImageSource.h"
#include "platform/files/Picture.h"
#include "platform/video/GameWindow.h"
#include "platform/video/GlImageSource.h"

namespace plat {

namespace {
constexpr int kBackKey = 6;
constexpr int kBackspaceKey = 7;

// Performance counter time has an arbitrary starting point, so only differences mean anything. Due
// times given to waitFor() must come from this same clock.
double nowMs() { return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency()); }
double nowSeconds() { return nowMs() / 1000.0; }
// The longest single wait on events; a wait for no timer at all is made of these.
constexpr int kLongestWaitMs = 60 * 60 * 1000;
}  // namespace

// The lambda keeps this, so the loop has to stay at one address; the header's deleted copy
// operations rule out moving too.
DesktopLoop::DesktopLoop(eng::Engine& engine, WindowOptions options)
    : engine_(engine),
      options_(std::move(options)),
      pointing_(engine.pointer, engine.input, engine.log, [this](float x, float y) { return toDesign(x, y); }) {}

DesktopLoop::~DesktopLoop() {
    // Without a window the engine's image source was never replaced, so there is nothing to hand
    // back.
    if (!window_) return;
    // Pictures loaded from now on keep their sizes but need no GPU.
    pictures_ = nullptr;
    pointerUp_.reset();
    pointerDown_.reset();
    engine_.setImageSource(std::make_unique<HeaderImageSource>());
    // The renderer (declared after the window) goes first, while its GL context still exists.
}

const FrameStats& DesktopLoop::lastFrame() const {
    // A reference is returned, so the empty answer has to outlive the call.
    static const FrameStats none;
    return renderer_ ? renderer_->lastFrame() : none;
}

bool DesktopLoop::open(std::string* error) {
    if (window_) return true;
    window_ = GameWindow::open(options_, error);
    if (!window_) return false;
    renderer_ = openRenderer(*window_, options_.drawing, error);
    if (!renderer_) {
        // Closing the window again keeps isOpen() false, and a later open() starts from the
        // beginning.
        window_.reset();
        return false;
    }
    if (!window_->cpuReason().empty()) engine_.log.warning("drawing on the CPU: " + window_->cpuReason());
    renderer_->setFullRedraw(options_.fullRedraw);
    auto pictures = std::make_unique<GlImageSource>();
    pictures->setBackgroundDecoding(true);
    // Taken before the move, after which the unique_ptr is empty.
    pictures_ = pictures.get();
    engine_.setImageSource(std::move(pictures));
    updateViewSize();
    // Work handed over by other threads wakes a loop that sleeps on events.
    static const Uint32 wakeEvent = SDL_RegisterEvents(1);
    // SDL_RegisterEvents() gives (Uint32)-1 when no event numbers are left. No wake-up is set
    // then, and a sleeping loop sees posted work only once something else ends its wait.
    if (wakeEvent != static_cast<Uint32>(-1)) {
        // Runs on the posting thread, so it does no more than push an event, which SDL allows from
        // any thread. It captures nothing, so the queue holds no pointer to this loop.
        engine_.mainThread.setWakeUp([] {
            SDL_Event e{};
            e.type = wakeEvent;
            SDL_PushEvent(&e);
        });
    }
    pointing_.openPads();
    // setPointerLook() may come before or after open(); whichever is second hides the system
    // cursor.
    if (options_.hideCursor || pointerUp_) SDL_ShowCursor(SDL_DISABLE);
    return true;
}

void DesktopLoop::setPointerLook(const std::string& up, const std::string& down, eng::Vec2 hotSpot) {
    // With the cursor hidden by the options no sprite is made, and drawPointer() then finds
    // pointerUp_ empty and draws nothing.
    if (options_.hideCursor) return;
    pointerUp_ = eng::Sprite::create(up);
    pointerDown_ = eng::Sprite::create(down);
    for (const auto& s : {pointerUp_, pointerDown_}) s->setAnchor(hotSpot);
    engine_.pointer.setHand({pointerUp_->contentSize(), hotSpot});
    if (window_) SDL_ShowCursor(SDL_DISABLE);
}

void DesktopLoop::drawPointer() {
    const eng::PointerInput& p = engine_.pointer;
    // Both sprites are set and reset together, so testing one covers the other.
    if (!pointerUp_ || !p.shown()) return;
    eng::Sprite& s = p.pressed() ? *pointerDown_ : *pointerUp_;
    s.setPosition(p.position());
    // Mirrored and turned about the fingertip where the edges would hide the hand.
    const eng::PointerPose pose = p.pose();
    // The anchor sits on the hot spot, so a negative x scale flips the hand without moving the
    // point it indicates.
    s.setScale(pose.mirrored ? -1.0f : 1.0f, 1.0f);
    s.setRotation(-pose.turn);
    // Above everything, whatever global z the scenes use.
    const std::size_t back = list_.enterGlobalZ(std::numeric_limits<float>::max());
    s.visit(list_, eng::Affine::identity(), eng::DrawState{});
    list_.leaveGlobalZ(back);
}

void DesktopLoop::setLifecycleHooks(std::function<void()> background, std::function<void()> foreground) {
    background_ = std::move(background);
    foreground_ = std::move(foreground);
}

void DesktopLoop::updateViewSize() {
    if (window_) engine_.scenes.setViewSize(window_->windowSize());
}

eng::Vec2 DesktopLoop::toDesign(float x, float y) const { return engine_.scenes.viewToDesign({x, y}); }

void DesktopLoop::drawFrame() {
    // While a fade runs, the new scene's pictures arrive a few at a time; otherwise (and always
    // in a scripted run) everything asked for is on the GPU before the frame is drawn.
    if (pictures_) pictures_->uploadDecoded(engine_.scenes.inTransition() && !scripted_ ? kUploadBudgetMs : 0.0);
    // The renderer needs the size in pixels, which on a high-density display can be larger than
    // the window size that input uses.
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    list_.clear();
    engine_.scenes.draw(list_);
    // Goes into the same list as the scenes, so the pointer also appears in screenshots.
    drawPointer();
    renderer_->setDesignSize(engine_.scenes.designSize());
    renderer_->render(list_, w, h);
}

bool DesktopLoop::saveScreenshot(const std::string& path) {
    if (!window_) return false;
    // Forces a full redraw, so the picture does not depend on what changed since the last frame.
    // This extra draw is not counted in framesDrawn_.
    renderer_->invalidate();
    drawFrame();
    std::string why;
    if (!savePng(renderer_->readFrame(), path, &why)) {
        engine_.log.warning("cannot write the screenshot \"" + path + "\": " + why);
        return false;
    }
    return true;
}

std::function<bool(const std::string&)> DesktopLoop::screenshotHook() {
    return [this](const std::string& path) { return saveScreenshot(path); };
}

std::function<void()> DesktopLoop::frameHook() {
    // Takes effect on this call, not at the first hooked frame, and nothing in the class switches
    // it back.
    scripted_ = true;
    pointing_.ignoreMouse();
    if (window_) SDL_GL_SetSwapInterval(0);
    // The result of frame() is dropped here; a caller has to ask the scenes whether the engine has
    // ended.
    return [this] { frame(); };
}

std::size_t DesktopLoop::picturesPending() const { return pictures_ ? pictures_->pendingCount() : 0; }

void DesktopLoop::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
}

bool DesktopLoop::frame() {
    if (!window_) return false;
    pumpEvents();
    // Tested after the events, since closing the window may just have ended the engine.
    if (engine_.scenes.ended()) return false;
    // A stopped loop is not an ended one: true keeps run() going so that it can wait for the
    // return to the foreground.
    if (!engine_.scenes.loopRunning()) return true;
    const double start = nowMs();
    // The engine advances by the fixed interval, not by measured time, however long the drawing
    // takes.
    engine_.tick(engine_.scenes.frameInterval());
    drawFrame();
    ++framesDrawn_;
    // framesDrawn_ was just raised, so the count starts at 1: a screenshotFrame of 3 saves the
    // third frame drawn.
    if (!options_.screenshotPath.empty() && options_.screenshotFrame > 0 && !screenshotTaken_ &&
        framesDrawn_ == static_cast<std::uint64_t>(options_.screenshotFrame)) {
        std::string why;
        if (!savePng(renderer_->readFrame(), options_.screenshotPath, &why))
            engine_.log.warning("cannot write the screenshot \"" + options_.screenshotPath + "\": " + why);
        // Set even when writing failed. Otherwise needsFrames() would go on asking for frames for
        // a screenshot whose number has passed.
        screenshotTaken_ = true;
    }
    // A frame that changed nothing is not shown again.
    if (renderer_->needsPresent()) renderer_->show(*window_);
    // Covers tick, drawing and presenting, but not event handling, which ran before start was
    // taken.
    recordStats(nowMs() - start);
    return !engine_.scenes.ended();
}

int DesktopLoop::run() {
    if (!window_) return 1;
    eng::FrameSchedule schedule(engine_);
    schedule.restart(nowSeconds());
    while (true) {
        schedule.beginFrame(nowSeconds());
        if (!frame()) break;
        if (!engine_.scenes.loopRunning()) {
            // In the background: sleep until something happens.
            SDL_Event e;
            // Wakes at least every 200 ms, so a loop restarted by something other than an event is
            // noticed too.
            if (SDL_WaitEventTimeout(&e, 200)) handleEvent(e);
            // Starts the schedule afresh, so the time spent in the background is not owed as
            // frames.
            schedule.restart(nowSeconds());
            continue;
        }
        waitFor(schedule.planNext(nowSeconds(), needsFrames()), schedule);
    }
    // Frame 0 means the state at the end of the run, drawn once more after the loop has finished.
    if (!options_.screenshotPath.empty() && options_.screenshotFrame == 0 && !screenshotTaken_) {
        screenshotTaken_ = true;
        saveScreenshot(options_.screenshotPath);
    }
    return engine_.scenes.exitStatus();
}

bool DesktopLoop::needsFrames() const {
    // Only drawn frames raise framesDrawn_, so a loop left asleep might not reach the requested
    // number.
    const bool screenshotDue = !options_.screenshotPath.empty() && options_.screenshotFrame > 0 && !screenshotTaken_;
    return screenshotDue || picturesPending() > 0;
}

void DesktopLoop::waitFor(double due, eng::FrameSchedule& schedule) {
    for (;;) {
        const double leftMs = (due - nowSeconds()) * 1000.0;
        // Written as a negation so that a NaN also ends the wait.
        if (!(leftMs > 0)) return;
        if (!schedule.sleeping()) {
            // Rounded down so as not to ask for more than is left: with 6.7 ms to go it asks for
            // 6.
            SDL_Delay(static_cast<Uint32>(std::floor(leftMs)));
            return;
        }
        SDL_Event e;
        // Rounded up, because 0.3 ms cut to a timeout of 0 would make this loop spin. The cap
        // keeps a far or infinite due time within int; when it expires, the loop works out the
        // rest and waits again.
        const int timeout = static_cast<int>(std::min<double>(kLongestWaitMs, std::ceil(leftMs)));
        if (SDL_WaitEventTimeout(&e, timeout)) {
            // Brings the schedule up to now before the event can change anything.
            schedule.beginFrame(nowSeconds());
            handleEvent(e);
            return;
        }
    }
}

void DesktopLoop::recordStats(double frameMs) {
    if (!options_.showStatistics && !engine_.scenes.statisticsShown()) return;
    ++statFrames_;
    statSumMs_ += frameMs;
    statMaxMs_ = std::max(statMaxMs_, frameMs);
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    // A window without area would divide by zero, so such a frame adds nothing to the sum.
    if (w > 0 && h > 0) statRedrawn_ += static_cast<double>(renderer_->lastFrame().pixels) / (double(w) * double(h));
    if (renderer_->lastFrame().rects > 0) ++statShown_;
    // About one second's worth of frames: an interval of 1/60 s gives 60. An interval of 4 s
    // rounds to 0 and is raised to 1.
    const int perPrint = std::max(1, static_cast<int>(std::lround(1.0 / engine_.scenes.frameInterval())));
    if (statFrames_ < perPrint) return;
    // Times and redrawn share are taken over the whole batch, while draw calls and quads are those
    // of the last frame alone.
    std::printf("frame %.2f ms (max %.2f), %d draw calls, %d quads; %d of %d frames changed, %.1f %% of the pixels redrawn\n",
                statSumMs_ / statFrames_, statMaxMs_, renderer_->lastFrame().drawCalls, renderer_->lastFrame().quads, statShown_,
                statFrames_, 100.0 * statRedrawn_ / statFrames_);
    std::fflush(stdout);
    statFrames_ = 0;
    statSumMs_ = 0;
    statMaxMs_ = 0;
    statRedrawn_ = 0;
    statShown_ = 0;
}

void DesktopLoop::cancelTouches() { engine_.pointer.cancelAll(); }

void DesktopLoop::enterBackground() {
    if (minimised_) return;
    minimised_ = true;
    // Done before the hook runs, so no touch stays held while the game is in the background.
    cancelTouches();
    if (background_) background_();
    else engine_.scenes.stopLoop();
}

void DesktopLoop::enterForeground() {
    // Shown and maximised events also arrive without an earlier minimise; they must not run the
    // hook.
    if (!minimised_) return;
    minimised_ = false;
    if (foreground_) foreground_();
    else engine_.scenes.startLoop();
}

void DesktopLoop::keyDown(int code) { engine_.input->keyPressed(code); }
void DesktopLoop::keyUp(int code) { engine_.input->keyReleased(code); }

namespace {
int gameKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return kBackKey;
        case SDLK_BACKSPACE: return kBackspaceKey;
        default: return -1;
    }
}
}  // namespace

void DesktopLoop::handlePointing(const SDL_Event& e) {
    // SDL reports fingers as fractions of the window, so its size goes along with the event.
    const eng::Size ws = window_ ? window_->windowSize() : engine_.scenes.viewSize();
    pointing_.handle(e, ws.width, ws.height);
}

void DesktopLoop::handleEvent(const SDL_Event& e) {
    if (window_) window_->noteEvent(e);
    switch (e.type) {
        case SDL_SYSWMEVENT: break;  // the window system's own, seen by the window above
        case SDL_QUIT: engine_.scenes.end(0); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: engine_.scenes.end(0); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    updateViewSize();
                    if (renderer_) renderer_->invalidate();
                    break;
                case SDL_WINDOWEVENT_EXPOSED: if (renderer_) renderer_->invalidate(); break;
                case SDL_WINDOWEVENT_MINIMIZED: enterBackground(); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (renderer_) renderer_->invalidate();
                    enterForeground();
                    break;
                // A scripted run's input is the script's alone: another window on the display
                // taking the focus (a test beside it, when many run at once) lets go of nothing the
                // script holds, and the X cursor leaving does not hide the script's pointer.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (!scripted_) cancelTouches();
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    if (!scripted_) engine_.pointer.mouseLeft();
                    break;
                default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: if (renderer_) renderer_->invalidate(); break;  // the GPU's contents were lost
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11) {
                // Key repeat while F11 is held would flip the mode back and forth.
                if (e.key.repeat) break;
                if (window_) window_->setFullscreen(!window_->fullscreen());
                updateViewSize();
            } else if (const int k = gameKey(e.key.keysym.sym); k >= 0) {
                // Repeats are swallowed, so holding the key counts as one press.
                if (!e.key.repeat) keyDown(k);
            } else {
                handlePointing(e);
            }
            break;
        case SDL_KEYUP:
            if (const int k = gameKey(e.key.keysym.sym); k >= 0) keyUp(k);
            else handlePointing(e);
            break;
        default: handlePointing(e); break;
    }
}

}  // namespace plat
