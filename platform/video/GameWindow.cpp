#include "platform/video/GameWindow.h"

#include <dlfcn.h>
#include <link.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/services/CpuFeatures.h"
#include "platform/video/GlTextures.h"
#include "platform/video/SoftCanvas.h"

// After SDL: the X11 headers define macros (None, Bool, ...) that SDL's headers also use.
#include <GL/glx.h>

namespace plat {

namespace {
void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Keeps every library loaded so far in memory for the rest of the process, so that what the GL
// drivers leave allocated at exit is still reported under their library's name.
void keepLoadedLibraries() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0]) static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

// Set once Xlib reports a protocol or connection error. Its handlers then end the process from
// inside Xlib, and a further call on that display from an exit handler waits for ever.
std::atomic<bool> displayBroken{false};
// While OpenGL is being tried: an error (a server that refuses the context, as one without
// indirect GLX does when the client has no driver) is noted here instead of ending the process.
std::atomic<bool> tryingGl{false};
std::atomic<bool> glRefused{false};
XErrorHandler nextErrorHandler = nullptr;
XIOErrorHandler nextIoErrorHandler = nullptr;

int onXError(Display* display, XErrorEvent* event) {
    if (tryingGl) {
        glRefused = true;
        return 0;
    }
    displayBroken = true;
    return nextErrorHandler ? nextErrorHandler(display, event) : 0;
}

int onXIoError(Display* display) {
    displayBroken = true;
    if (nextIoErrorHandler) nextIoErrorHandler(display);
    std::_Exit(1);  // a connection error handler must not return
}

// Ahead of SDL's and Xlib's handlers, which report the error and end the process.
void watchDisplayErrors() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    nextErrorHandler = XSetErrorHandler(onXError);
    nextIoErrorHandler = XSetIOErrorHandler(onXIoError);
}

// Shuts the video system down once, when the process exits. Closing the display makes the GL
// driver join its worker threads: threads still running at exit race the leak check, which
// stops every thread to scan their stacks and now and then crashes doing so. After a display
// error the display is left alone.
void stopVideo() {
    if (displayBroken) return;
    keepLoadedLibraries();
    SDL_GL_UnloadLibrary();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// SDL's stand-ins for a display, used only when SDL_VIDEODRIVER names them.
bool isStandIn(const char* driver) { return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0); }

bool standInAsked(const char* driver) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && driver && std::strstr(asked, driver);
}

// The X display of a window, or null.
Display* xDisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

// The GL library, loaded once for the life of the process: unloading it when a window closes
// unloads the GL drivers, which then leave their allocations behind on every round.
bool loadGl(std::string* error) {
    static int state = 0;  // 0: not tried, 1: loaded, -1: failed
    static std::string why;
    if (state == 0) {
        tryingGl = true;
        state = SDL_GL_LoadLibrary(nullptr) == 0 ? 1 : -1;
        if (state < 0) why = std::string("no OpenGL library: ") + SDL_GetError();
        tryingGl = false;
    }
    if (state < 0) setError(error, why);
    return state > 0;
}

// Whether a window of w x h fits on the largest display (or within 8192 a side when the
// displays cannot be asked); a clear message when it does not.
bool fitsADisplay(int w, int h, std::string* error) {
    int maxW = 0, maxH = 0;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) != 0) continue;
        maxW = std::max(maxW, r.w);
        maxH = std::max(maxH, r.h);
    }
    if (maxW <= 0 || maxH <= 0) maxW = maxH = 8192;
    if (w <= maxW && h <= maxH) return true;
    setError(error, "a window of " + std::to_string(w) + " x " + std::to_string(h) +
                        " is larger than the largest display (" + std::to_string(maxW) + " x " + std::to_string(maxH) +
                        "); choose a smaller --size");
    return false;
}
}  // namespace

bool GameWindow::startVideo(std::string* error) {
    static bool up = false;
    if (up) return true;
    settleCpuFeatures();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        setError(error, std::string("no display: ") + SDL_GetError());
        return false;
    }
    // Without a display SDL falls back to drawing off screen, where nobody would ever see the game.
    if (const char* driver = SDL_GetCurrentVideoDriver(); isStandIn(driver) && !standInAsked(driver)) {
        setError(error, "no display: neither DISPLAY nor WAYLAND_DISPLAY names one that can be reached");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    up = true;
    watchDisplayErrors();
    std::atexit(stopVideo);
    return true;
}

bool GameWindow::createWindow(const WindowOptions& o, bool withGl) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (withGl) flags |= SDL_WINDOW_OPENGL;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) return false;
    if (o.icon) {
        Picture& icon = const_cast<Picture&>(*o.icon);
        if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                                icon.width * 4, SDL_PIXELFORMAT_RGBA32)) {
            SDL_SetWindowIcon(window_, s);
            SDL_FreeSurface(s);
        }
    }
    return true;
}

bool GameWindow::openGl(const WindowOptions& o, std::string* error) {
    if (!loadGl(error)) return false;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, o.gl.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, o.gl.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, o.gl.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, o.gl.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, o.gl.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, o.gl.stencil);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, o.gl.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, o.gl.samples);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);

    tryingGl = true;
    glRefused = false;
    std::string why;
    if (!createWindow(o, true)) {
        why = std::string("no window for OpenGL: ") + SDL_GetError();
    } else if (context_ = SDL_GL_CreateContext(window_); !context_) {
        why = std::string("no OpenGL context: ") + SDL_GetError();
    } else if (SDL_GL_MakeCurrent(window_, context_) != 0) {
        why = std::string("the OpenGL context cannot be used: ") + SDL_GetError();
    } else if (glGetString(GL_VERSION) == nullptr) {
        why = "the OpenGL context does not answer";
    }
    // Errors the server reports late arrive by now.
    if (Display* display = xDisplayOf(window_)) XSync(display, False);
    tryingGl = false;
    if (why.empty() && glRefused) why = "the display refused the OpenGL context";
    if (!why.empty()) {
        setError(error, why);
        closeGl();
        return false;
    }
    // Wait for the screen's refresh where the driver allows it; the loop paces frames itself.
    SDL_GL_SetSwapInterval(1);
    setGlContextAlive(true);
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &granted_.red);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &granted_.green);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &granted_.blue);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &granted_.alpha);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &granted_.depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &granted_.stencil);
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &granted_.samples);
    findRegionCopy();
    return true;
}

void GameWindow::closeGl() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
}

std::unique_ptr<GameWindow> GameWindow::open(const WindowOptions& o, std::string* error) {
    // Before the GL driver starts its threads: pictures are decoded on worker threads and freed
    // on this one, and a heap per thread would keep each thread's freed buffers, so the process
    // shares a couple of heaps.
    mallopt(M_ARENA_MAX, 2);
    // Pictures and textures (decoded pixels, the GL driver's copies) come and go by the
    // megabyte with every scene. Left to itself the allocator raises its threshold for mapping
    // such blocks on their own to the size of the largest one freed, and from then on carves
    // them out of the heap, where the gaps scenes leave stay resident: each loop through the
    // game ended higher. Kept at its first value: blocks from this size on are mapped alone and
    // given back when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // A fullscreen window keeps its place when it loses focus (e.g. to a second screen).
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The window class (X11) or app id (Wayland) that desktops match with the menu entry; read
    // when the video system starts. A value the user set wins.
    if (!o.appId.empty()) {
        ::setenv("SDL_VIDEO_X11_WMCLASS", o.appId.c_str(), 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", o.appId.c_str(), 0);
    }
    if (!startVideo(error)) return nullptr;
    if (o.sizeChosen && !o.fullscreen && !fitsADisplay(o.width, o.height, error)) return nullptr;
    std::unique_ptr<GameWindow> w(new GameWindow());
    // Drawing on the CPU needs no OpenGL at all; where OpenGL cannot start, the CPU draws too.
    std::string noGl;
    if (o.drawing != Drawing::Cpu && w->openGl(o, &noGl)) return w;
    if (!w->createWindow(o, false)) {
        setError(error, std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    if (!w->showCpuPictures(error)) return nullptr;
    w->cpuReason_ = noGl;
    return w;
}

GameWindow::~GameWindow() {
    if (cpuPictures_) setGlContextAlive(false);
    if (context_) {
        setGlContextAlive(false);
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
}

std::uint32_t GameWindow::id() const { return SDL_GetWindowID(window_); }

bool GameWindow::systemSize(int& width, int& height) const {
    if (!display_) return false;
    if (systemWidth_ <= 0 || systemHeight_ <= 0) {
        Window root = 0;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        if (!XGetGeometry(static_cast<Display*>(display_), drawable_, &root, &x, &y, &w, &h, &border, &depth)) return false;
        systemWidth_ = static_cast<int>(w);
        systemHeight_ = static_cast<int>(h);
    }
    width = systemWidth_;
    height = systemHeight_;
    return true;
}

void GameWindow::followSystemWindow(void* display, unsigned long window) {
    display_ = display;
    drawable_ = window;
    systemWidth_ = systemHeight_ = 0;
    // The X events arrive as SDL_SYSWMEVENT: among them the window's configure notifications.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void GameWindow::noteEvent(const SDL_Event& e) {
    if (!display_) return;
    if (e.type == SDL_WINDOWEVENT) {
        // Asked again once: SDL's own idea of the size may lead or lag the server's.
        systemWidth_ = systemHeight_ = 0;
    } else if (e.type == SDL_SYSWMEVENT && e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = e.syswm.msg->msg.x11.event;
        if (x.type == ConfigureNotify && x.xconfigure.window == drawable_) {
            systemWidth_ = x.xconfigure.width;
            systemHeight_ = x.xconfigure.height;
        }
    }
}

eng::Size GameWindow::windowSize() const {
    int w = 0, h = 0;
    if (!systemSize(w, h)) SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void GameWindow::drawableSize(int& width, int& height) const {
    if (systemSize(width, height)) return;
    if (cpuPictures_) SDL_GetWindowSizeInPixels(window_, &width, &height);
    else SDL_GL_GetDrawableSize(window_, &width, &height);
}

bool GameWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

bool GameWindow::setFullscreen(bool on) {
    systemWidth_ = systemHeight_ = 0;
    return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

void GameWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void GameWindow::swap() { SDL_GL_SwapWindow(window_); }

bool GameWindow::glIsSoftware() const {
    if (!context_) return false;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(renderer, name)) return true;
    return false;
}

bool GameWindow::showCpuPictures(std::string* error) {
    if (cpuPictures_) return true;
    // The window system's own surface, not one drawn through a GL renderer of SDL's.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        setError(error, std::string("no window surface: ") + SDL_GetError());
        return false;
    }
    // The usual X11 layout, with no alpha the window would show: drawn into as it is.
    const SDL_PixelFormat& f = *surface->format;
    intoSurface_ = SDL_BYTEORDER == SDL_LIL_ENDIAN && f.BytesPerPixel == 4 && f.Rshift == 16 && f.Gshift == 8 && f.Bshift == 0 &&
                   f.Amask == 0;
    if (context_) {
        setGlContextAlive(false);
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    copyRegion_ = nullptr;
    setGlContextAlive(true);
    setTexturesInMemory(true, intoSurface_);
    cpuPictures_ = true;
    // Sizes are still the X window's own where there is one (see drawableSize()).
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
        followSystemWindow(info.info.x11.display, info.info.x11.window);
    return true;
}

namespace {
// A rectangle of a picture `width` × `height` (rows from the bottom) as a rectangle of the
// surface (rows from the top), clipped to both; false when nothing of it is left.
bool onSurface(const PixelRect& r, int width, int height, const SDL_Surface& surface, SDL_Rect& out) {
    const int x0 = std::max(0, r.x0), x1 = std::min({r.x1, width, surface.w});
    const int top = std::max(0, height - r.y1), bottom = std::min({height - r.y0, height, surface.h});
    out = SDL_Rect{x0, top, x1 - x0, bottom - top};
    return x0 < x1 && top < bottom;
}
}  // namespace

void GameWindow::showPixels(const SoftCanvas& canvas, const std::vector<PixelRect>& regions) {
    SDL_Surface* surface = cpuPictures_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!surface || surface->format->BytesPerPixel != 4) return;
    std::vector<PixelRect> todo = regions;
    if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
        surface_ = surface;
        surfaceWidth_ = surface->w;
        surfaceHeight_ = surface->h;
        todo.assign(1, PixelRect{0, 0, canvas.width(), canvas.height()});
    }
    const SDL_PixelFormat& f = *surface->format;
    const Uint32 alpha = f.Amask;  // an alpha channel of the window is opaque
    const int height = canvas.height();
    std::vector<SDL_Rect> shown;
    for (const PixelRect& r : todo) {
        SDL_Rect area;
        if (!onSurface(r, canvas.width(), height, *surface, area)) continue;
        const int x0 = area.x, x1 = area.x + area.w, top = area.y, bottom = area.y + area.h;
        for (int y = top; y < bottom; ++y) {
            const std::uint8_t* from = canvas.row(height - 1 - y) + std::size_t(x0) * 4;
            auto* to = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(surface->pixels) + std::size_t(y) * std::size_t(surface->pitch)) + x0;
            if (canvas.blueFirst() && intoSurface_) {
                // Already in the surface's layout.
                std::memcpy(to, from, std::size_t(x1 - x0) * 4);
            } else if (f.Rshift == 16 && f.Gshift == 8 && f.Bshift == 0) {
                // The usual X11 layout: red and blue trade places in each 32-bit word.
                int x = x0;
#ifdef __SSE2__
                if constexpr (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
                    const __m128i byte = _mm_set1_epi32(0xff), green = _mm_set1_epi32(0xff00);
                    const __m128i opaque = _mm_set1_epi32(static_cast<int>(alpha));
                    for (; x + 4 <= x1; x += 4, from += 16, to += 4) {
                        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
                        const __m128i r = _mm_slli_epi32(_mm_and_si128(v, byte), 16);
                        const __m128i b = _mm_and_si128(_mm_srli_epi32(v, 16), byte);
                        const __m128i out = _mm_or_si128(_mm_or_si128(_mm_and_si128(v, green), r), _mm_or_si128(b, opaque));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), out);
                    }
                }
#endif
                for (; x < x1; ++x, from += 4) {
                    Uint32 v;
                    std::memcpy(&v, from, 4);
                    if constexpr (SDL_BYTEORDER == SDL_LIL_ENDIAN)
                        v = (v & 0x0000ff00u) | ((v & 0xffu) << 16) | ((v >> 16) & 0xffu);
                    else
                        v = (Uint32(from[0]) << 16) | (Uint32(from[1]) << 8) | from[2];
                    *to++ = v | alpha;
                }
            } else {
                for (int x = x0; x < x1; ++x, from += 4)
                    *to++ = (Uint32(from[0]) << f.Rshift) | (Uint32(from[1]) << f.Gshift) | (Uint32(from[2]) << f.Bshift) | alpha;
            }
        }
        shown.push_back(area);
    }
    if (!shown.empty()) SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
}

GameWindow::SurfaceMemory GameWindow::surfaceMemory() {
    SDL_Surface* surface = intoSurface_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!surface || !surface->pixels || surface->format->BytesPerPixel != 4) return {};
    return {static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
}

void GameWindow::showSurface(const std::vector<PixelRect>& regions, int height) {
    SDL_Surface* surface = intoSurface_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!surface) return;
    std::vector<SDL_Rect> shown;
    shown.reserve(regions.size());
    for (const PixelRect& r : regions) {
        SDL_Rect area;
        if (onSurface(r, surface->w, height, *surface, area)) shown.push_back(area);
    }
    if (!shown.empty()) SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
}

void GameWindow::findRegionCopy() {
    // Only for a GLX context of an X11 window (SDL's default there), single-sampled.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11 || granted_.samples > 0) return;
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return;
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (!extensions || !std::strstr(extensions, "GLX_MESA_copy_sub_buffer")) return;
    const auto fn = glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA"));
    if (!fn) return;
    copyRegion_ = fn;
    followSystemWindow(display, drawable);
}

void GameWindow::showRegions(const std::vector<PixelRect>& regions) {
    if (!copyRegion_) return;
    const auto copy = reinterpret_cast<PFNGLXCOPYSUBBUFFERMESAPROC>(copyRegion_);
    for (const PixelRect& r : regions)
        if (!r.empty()) copy(static_cast<Display*>(display_), drawable_, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
}

}  // namespace plat
