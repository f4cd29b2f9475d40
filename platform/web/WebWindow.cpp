// The browser's GameWindow: SDL's canvas with a WebGL 2 context. There is no window system to
// show CPU pictures with, so the renderer always draws with WebGL. The canvas keeps its drawing
// buffer between frames, so the renderer draws straight into it and only what changed: the
// browser shows whatever the canvas holds, and a frame that touches nothing costs the browser
// nothing (a canvas that is drawn into is composited again whole, on the CPU where WebGL has
// no GPU).
#include "platform/video/GameWindow.h"

#include <SDL.h>
#include <emscripten.h>

#include <string>

#include "platform/video/GlTextures.h"

namespace plat {

namespace {
void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Makes the canvas's WebGL 2 context before SDL asks for one, with its drawing buffer kept between
// frames; SDL's own request then gets this context (a canvas has only one).
EM_JS(int, makeKeptCanvasContext, (int depth, int stencil), {
    const canvas = Module.canvas;
    if (!canvas || !canvas.getContext) return 0;
    const attributes = { alpha: false, depth: !!depth, stencil: !!stencil, antialias: false, premultipliedAlpha: true,
                         preserveDrawingBuffer: true };
    try { return canvas.getContext("webgl2", attributes) ? 1 : 0; } catch (e) { return 0; }
});

// The browser shows the kept drawing buffer as it is after each frame: drawing is showing.
void showByDrawing() {}

}  // namespace

bool GameWindow::startVideo(std::string* error) {
    static bool up = false;
    if (up) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        setError(error, std::string("no video: ") + SDL_GetError());
        return false;
    }
    up = true;
    return true;
}

std::unique_ptr<GameWindow> GameWindow::open(const WindowOptions& o, std::string* error) {
    // The page owns the keyboard outside the canvas (reloading, the browser's own keys).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (!startVideo(error)) return nullptr;
    std::unique_ptr<GameWindow> w(new GameWindow());
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, o.gl.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, o.gl.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, o.gl.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, o.gl.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, o.gl.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);

    // Resizable: SDL keeps the canvas as large as the page.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, o.width, o.height, flags);
    if (!w->window_) {
        setError(error, std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    const bool kept = makeKeptCanvasContext(o.gl.depth > 0, o.gl.stencil > 0) != 0;
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        setError(error, std::string("no WebGL 2 context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    setGlContextAlive(true);
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &w->granted_.red);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &w->granted_.green);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &w->granted_.blue);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &w->granted_.alpha);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &w->granted_.depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &w->granted_.stencil);
    // The renderer keeps its frame in the canvas and draws only the changed regions there.
    if (kept) w->copyRegion_ = showByDrawing;
    return w;
}

GameWindow::~GameWindow() {
    if (context_) {
        setGlContextAlive(false);
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
}

std::uint32_t GameWindow::id() const { return SDL_GetWindowID(window_); }

bool GameWindow::systemSize(int&, int&) const { return false; }

// The canvas's size is SDL's own: nothing to follow.
void GameWindow::noteEvent(const SDL_Event&) {}

eng::Size GameWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void GameWindow::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

bool GameWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

bool GameWindow::setFullscreen(bool on) {
    return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

void GameWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void GameWindow::swap() { SDL_GL_SwapWindow(window_); }

bool GameWindow::glIsSoftware() const { return false; }

bool GameWindow::showCpuPictures(std::string* error) {
    setError(error, "the browser shows pictures through WebGL only");
    return false;
}

void GameWindow::showPixels(const SoftCanvas&, const std::vector<PixelRect>&) {}

GameWindow::SurfaceMemory GameWindow::surfaceMemory() { return {}; }

void GameWindow::showSurface(const std::vector<PixelRect>&, int) {}

void GameWindow::findRegionCopy() {}

void GameWindow::showRegions(const std::vector<PixelRect>&) {}  // the canvas shows them itself

}  // namespace plat
