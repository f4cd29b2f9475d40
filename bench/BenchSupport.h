#pragma once
// Shared pieces of the benchmark programs: clocks, memory figures, a game in a real window with
// per-phase frame timing, and the raw baselines (decode-and-upload, plain quad drawing).
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawList.h"
#include "engine/render/ImageSource.h"
#include "platform/video/GameWindow.h"
#include "platform/video/GlRenderer.h"
#include "tests/support/SceneCatalog.h"

namespace plat {
class GlImageSource;
}

namespace bench {

// Wall-clock seconds (monotonic).
[[nodiscard]] double now();
// CPU seconds used by the calling thread.
[[nodiscard]] double threadCpu();
// Resident set size now and its peak so far, in KiB (from /proc/self/status).
[[nodiscard]] long residentKb();
[[nodiscard]] long peakResidentKb();
// The part of the RSS that maps files (the libraries' code and data), in KiB.
[[nodiscard]] long fileResidentKb();

struct Summary {
    double median = 0, mean = 0, p95 = 0, max = 0;
    std::size_t count = 0;
};
[[nodiscard]] Summary summarize(std::vector<double> values);

// Asset pack: $HORSECARE_ASSETS, else the pack built next to this program's build.
[[nodiscard]] std::string packDir();
// Who draws, from "--drawing auto|gl|cpu" (default auto, as the game).
[[nodiscard]] plat::Drawing drawingFlag(int argc, char** argv);
// Whether argv holds the flag (e.g. "--smoke").
[[nodiscard]] bool hasFlag(int argc, char** argv, const char* flag);
// The value after "--name", or the fallback.
[[nodiscard]] std::string flagValue(int argc, char** argv, const char* name, const std::string& fallback);

// Decodes and uploads through the platform's image source, remembering each file and the time spent.
class RecordingImageSource : public eng::ImageSource {
public:
    explicit RecordingImageSource(std::unique_ptr<eng::ImageSource> inner) : inner_(std::move(inner)) {}
    eng::TexturePtr load(const std::string& name, const std::string& path) override;
    eng::TexturePtr loadBytes(const std::string& name, const std::string& bytes) override;

    struct Load {
        std::string path;  // empty for pictures decoded from memory
        std::string bytes;
        long pixels = 0;  // width × height of the decoded picture
    };
    std::vector<Load> loads;
    double seconds = 0;
    void reset() {
        loads.clear();
        seconds = 0;
    }

private:
    std::unique_ptr<eng::ImageSource> inner_;
};

// The lowest cost of the same pictures: decode with SDL2_image, convert to RGBA, upload with
// glTexImage2D, wait for GL, delete. Seconds. With `threads` > 1 the decoding runs on that many
// worker threads (the uploads stay on the calling thread, which owns the GL context).
[[nodiscard]] double rawDecodeAndUpload(const std::vector<RecordingImageSource::Load>& loads, int threads = 1);

// The same quads drawn from plain arrays: one vertex upload, one draw call per run of equal
// texture and blend mode. Stencil markers are skipped (the baseline draws no clips).
class RawQuadDrawer {
public:
    // What the baseline may share with the engine's renderer, to tell which part costs.
    struct Variant {
        bool alphaTest = false;          // the fragment shader's alpha threshold (a discard)
        bool clearDepthStencil = false;  // clear depth and stencil with the colour
    };
    ~RawQuadDrawer();
    bool init(std::string* error);
    bool init(std::string* error, Variant variant);
    // Copies the list's quads into the drawer's arrays (not part of the timed draw).
    void load(const eng::DrawList& list);
    // Takes the quads (four vertices each) of one texture, leaving `quads` with the previous ones.
    void take(std::vector<eng::Vertex>& quads, std::uint32_t texture);
    // Clears and draws what load() or take() got; returns the number of draw calls.
    int draw(int viewportWidth, int viewportHeight);

private:
    struct Run {
        std::uint32_t texture;
        eng::BlendMode blend;
        std::uint32_t firstQuad, quads;
    };
    Variant variant_;
    std::uint32_t program_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
    int locThreshold_ = -1;
    int locScale_ = -1, locTex_ = -1, locPos_ = -1, locUv_ = -1, locColor_ = -1;
    std::size_t indexQuads_ = 0;
    std::vector<eng::Vertex> vertices_;
    std::vector<Run> runs_;
};

// Per-phase wall times of one frame, in milliseconds.
struct FrameTimes {
    double update = 0;  // engine tick: actions, timers, particles, timelines, scene changes
    double visit = 0;   // scene tree into a draw list
    double render = 0;  // draw list to GL (waited for with glFinish when `finish` is set)
    double swap = 0;
    double total = 0;
    int drawCalls = 0;
    int quads = 0;
};

// The game in a 960 × 640 window with vsync off, driven frame by frame from the benchmark.
class GameRig {
public:
    GameRig();
    ~GameRig();
    // Opens the window (false with a reason when there is no display) and plugs in the desktop
    // back-ends; `realAudio` uses SDL2_mixer (with whatever driver SDL picks) instead of the recorder.
    bool open(std::string* error, bool realAudio = true);
    // Runs the application's start-up: search paths, frame interval, the main menu.
    void launchGame();
    // One frame of `interval` seconds: events, tick, draw, render and present (finished), swap;
    // a frame that changed nothing is neither presented nor swapped.
    FrameTimes frame();
    // Draws the current state into a list (not rendered).
    void drawInto(eng::DrawList& out);

    eng::Engine engine;
    RecordingImageSource* images = nullptr;
    plat::GlImageSource* pictures = nullptr;
    // As the game's window does (set before open()).
    bool backgroundDecoding = true;
    bool fullRedraw = false;  // every frame drawn whole (--full-redraw)
    std::unique_ptr<plat::GameWindow> window;
    plat::Drawing drawing = plat::Drawing::Automatic;  // who draws, as the game chooses (--drawing)
    std::unique_ptr<plat::FrameRenderer> renderer;
    eng::DrawList list;
    int viewWidth = 960, viewHeight = 640;
    // Wait for GL after rendering, so that render time holds the rasterising (off: it goes to swap).
    bool finish = true;
};

// Every scene the game has, in the order a child meets them.
using ::allScenes;
using ::SceneEntry;

// Drags a finger across the design area (sparkles, scroll views): the touches of `frame` out of a
// repeating gesture of `period` frames.
void scriptedTouch(eng::Engine& engine, long frame, long period = 60);

// The lines of one of the game's scripts (tests/scripts/game) without its checks (`expect`,
// `print`): the whole of it (All), up to and including the tap that opens its activity (a board's, or the
// previous activity's next button) (Start),
// or everything before the last tap that leaves the activity (Done); then `wait 3`.
enum class ScriptCut { Start, Done, All };
[[nodiscard]] std::string scriptWithoutChecks(const std::string& file, ScriptCut cut);

// A program started with its standard output into a pipe (`out`) and its errors to /dev/null.
struct Child {
    pid_t pid = -1;
    int out = -1;
};
// Starts `command` (found on PATH); with `home`, HOME is set to it and the XDG_ variables are
// left out, so that it finds no settings of another run. pid stays -1 when it cannot start.
[[nodiscard]] Child spawnChild(const std::vector<std::string>& command, const std::string& home = {});
// This program's own path (to run itself as a child).
[[nodiscard]] std::string selfPath();

// A printf to stdout that is flushed at once (progress of long runs).
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace bench
