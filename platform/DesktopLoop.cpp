#include "platform/DesktopLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "platform/files/HeaderImageSource.h"
#include "platform/files/Picture.h"
#include "platform/video/GameWindow.h"
#include "platform/video/GlImageSource.h"

namespace plat {

namespace {
constexpr int kBackKey = 6;
constexpr int kBackspaceKey = 7;

double nowMs() { return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency()); }
}  // namespace

DesktopLoop::DesktopLoop(eng::Engine& engine, WindowOptions options) : engine_(engine), options_(std::move(options)) {}

DesktopLoop::~DesktopLoop() {
    if (!window_) return;
    // Pictures loaded from now on keep their sizes but need no GPU.
    pictures_ = nullptr;
    engine_.setImageSource(std::make_unique<HeaderImageSource>());
    // The renderer (declared after the window) goes first, while its GL context still exists.
}

bool DesktopLoop::open(std::string* error) {
    if (window_) return true;
    window_ = GameWindow::open(options_, error);
    if (!window_) return false;
    if (!renderer_.init(error)) {
        window_.reset();
        return false;
    }
    auto pictures = std::make_unique<GlImageSource>();
    pictures->setBackgroundDecoding(true);
    pictures_ = pictures.get();
    engine_.setImageSource(std::move(pictures));
    updateViewSize();
    return true;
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
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    list_.clear();
    engine_.scenes.draw(list_);
    renderer_.setDesignSize(engine_.scenes.designSize());
    renderer_.render(list_, w, h);
}

bool DesktopLoop::saveScreenshot(const std::string& path) {
    if (!window_) return false;
    drawFrame();
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    std::string why;
    if (!savePng(GlRenderer::readFrame(w, h), path, &why)) {
        engine_.log.warning("cannot write the screenshot \"" + path + "\": " + why);
        return false;
    }
    return true;
}

std::function<bool(const std::string&)> DesktopLoop::screenshotHook() {
    return [this](const std::string& path) { return saveScreenshot(path); };
}

std::function<void()> DesktopLoop::frameHook() {
    scripted_ = true;
    if (window_) SDL_GL_SetSwapInterval(0);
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
    if (engine_.scenes.ended()) return false;
    if (!engine_.scenes.loopRunning()) return true;
    const double start = nowMs();
    engine_.tick(engine_.scenes.frameInterval());
    drawFrame();
    ++framesDrawn_;
    if (!options_.screenshotPath.empty() && options_.screenshotFrame > 0 && !screenshotTaken_ &&
        framesDrawn_ == static_cast<std::uint64_t>(options_.screenshotFrame)) {
        int w = 0, h = 0;
        window_->drawableSize(w, h);
        std::string why;
        if (!savePng(GlRenderer::readFrame(w, h), options_.screenshotPath, &why))
            engine_.log.warning("cannot write the screenshot \"" + options_.screenshotPath + "\": " + why);
        screenshotTaken_ = true;
    }
    window_->swap();
    recordStats(nowMs() - start);
    return !engine_.scenes.ended();
}

int DesktopLoop::run() {
    if (!window_) return 1;
    double next = nowMs();
    while (true) {
        if (!frame()) break;
        if (!engine_.scenes.loopRunning()) {
            // In the background: sleep until something happens.
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 200)) handleEvent(e);
            next = nowMs();
            continue;
        }
        const double interval = engine_.scenes.frameInterval() * 1000.0;
        next += interval;
        const double now = nowMs();
        // A frame that ran late starts a new schedule rather than being caught up.
        if (next < now - interval) next = now;
        if (next > now) SDL_Delay(static_cast<Uint32>(std::floor(next - now)));
    }
    if (!options_.screenshotPath.empty() && options_.screenshotFrame == 0 && !screenshotTaken_) {
        screenshotTaken_ = true;
        saveScreenshot(options_.screenshotPath);
    }
    return engine_.scenes.exitStatus();
}

void DesktopLoop::recordStats(double frameMs) {
    if (!options_.showStatistics && !engine_.scenes.statisticsShown()) return;
    ++statFrames_;
    statSumMs_ += frameMs;
    statMaxMs_ = std::max(statMaxMs_, frameMs);
    const int perPrint = std::max(1, static_cast<int>(std::lround(1.0 / engine_.scenes.frameInterval())));
    if (statFrames_ < perPrint) return;
    std::printf("frame %.2f ms (max %.2f), %d draw calls, %d quads\n", statSumMs_ / statFrames_, statMaxMs_,
                renderer_.lastFrame().drawCalls, renderer_.lastFrame().quads);
    std::fflush(stdout);
    statFrames_ = 0;
    statSumMs_ = 0;
    statMaxMs_ = 0;
}

void DesktopLoop::cancelTouches() {
    if (mouseDown_) {
        mouseDown_ = false;
        engine_.input->touchCancel(0, mouseAt_);
    }
    for (const auto& [finger, touch] : fingers_) engine_.input->touchCancel(touch.first, touch.second);
    fingers_.clear();
}

void DesktopLoop::enterBackground() {
    if (minimised_) return;
    minimised_ = true;
    cancelTouches();
    if (background_) background_();
    else engine_.scenes.stopLoop();
}

void DesktopLoop::enterForeground() {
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

void DesktopLoop::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: engine_.scenes.end(0); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: engine_.scenes.end(0); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: updateViewSize(); break;
                case SDL_WINDOWEVENT_MINIMIZED: enterBackground(); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: enterForeground(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: cancelTouches(); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11) {
                if (window_) window_->setFullscreen(!window_->fullscreen());
                updateViewSize();
            } else if (const int k = gameKey(e.key.keysym.sym); k >= 0) {
                keyDown(k);
            }
            break;
        case SDL_KEYUP:
            if (const int k = gameKey(e.key.keysym.sym); k >= 0) keyUp(k);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
            mouseDown_ = true;
            mouseAt_ = toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            engine_.input->touchDown(0, mouseAt_);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            mouseAt_ = toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            engine_.input->touchMove(0, mouseAt_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            mouseAt_ = toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            engine_.input->touchUp(0, mouseAt_);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            const eng::Size ws = window_ ? window_->windowSize() : engine_.scenes.viewSize();
            const eng::Vec2 at = toDesign(e.tfinger.x * ws.width, e.tfinger.y * ws.height);
            const std::int64_t finger = e.tfinger.fingerId;
            auto it = fingers_.find(finger);
            if (e.type == SDL_FINGERDOWN) {
                if (it != fingers_.end()) break;
                int id = 1;
                while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second.first == id; })) ++id;
                fingers_[finger] = {id, at};
                engine_.input->touchDown(id, at);
            } else if (it != fingers_.end()) {
                const int id = it->second.first;
                if (e.type == SDL_FINGERMOTION) {
                    it->second.second = at;
                    engine_.input->touchMove(id, at);
                } else {
                    fingers_.erase(it);
                    engine_.input->touchUp(id, at);
                }
            }
            break;
        }
        default: break;
    }
}

}  // namespace plat
