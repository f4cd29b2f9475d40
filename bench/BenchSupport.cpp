/*
 * Times a game running in a real window and sets simpler work beside it for comparison.
 * GameRig::open() builds the window, renderer and image source, launchGame() starts the
 * application, and frame() then splits each step into timed phases. The image source records what
 * it was asked to load, in the form that rawDecodeAndUpload() replays with plain SDL and GL calls.
 * RawQuadDrawer needs init(), then load() or take(), then draw(), with the GL context current
 * throughout. The remaining helpers read clocks, memory figures and flags, cut down game scripts
 * and start child processes.
 */
#include "bench/BenchSupport.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <numeric>
#include <regex>

#include "app/GameApplication.h"
#include "engine/core/Scene.h"
#include "engine/input/InputRouter.h"
#include "platform/services/MixerAudio.h"
#include "platform/video/GlApi.h"
#include "platform/video/GlImageSource.h"

extern char** environ;

#ifndef HORSECARE_PACK_DIR
#define HORSECARE_PACK_DIR "pack"
#endif

namespace bench {

// Only differences between two readings mean anything, as the clock's starting point is arbitrary.
// The first-frame probe writes the same clock, so its figure can be compared with this one across
// processes.
double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Time spent blocked, and work done by other threads, is not counted here, unlike in now().
double threadCpu() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

namespace {
// Finds the line that starts with the key and parses what follows: atol skips the padding and
// stops at the unit, so "VmRSS:   5120 kB" gives 5120. The key has to include its colon. The
// result is -1 when no line matches or the file can't be read.
long statusField(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(in, line)) {
        if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n);
    }
    return -1;
}
}  // namespace

long residentKb() { return statusField("VmRSS:"); }
long peakResidentKb() { return statusField("VmHWM:"); }
long fileResidentKb() { return statusField("RssFile:"); }

// Takes its vector by value because it sorts it. An empty input returns a Summary of zeros, which
// also keeps the index arithmetic below away from n = 0.
Summary summarize(std::vector<double> v) {
    Summary s;
    s.count = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(n);
    // The index is cut down to a whole number, with no interpolation: 30 values give 28.5, so
    // v[28], the second largest. With 10 values it is v[9], the same as the maximum.
    s.p95 = v[std::min(n - 1, static_cast<std::size_t>(static_cast<double>(n) * 0.95))];
    s.max = v.back();
    return s;
}

std::string packDir() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("HORSECARE_ASSETS"); env && *env) return env;
    return HORSECARE_PACK_DIR;
}

// An unknown value is not an error; it falls through to Automatic just as "auto" does.
plat::Drawing drawingFlag(int argc, char** argv) {
    const std::string v = flagValue(argc, argv, "--drawing", "auto");
    return v == "gl" ? plat::Drawing::Gl : v == "cpu" ? plat::Drawing::Cpu : plat::Drawing::Automatic;
}

bool hasFlag(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0) return true;
    return false;
}

// The first match wins, and the next argument is taken as it is, even if it looks like another
// flag. A name that comes last has no value, so the loop stops one short and the fallback is
// returned.
std::string flagValue(int argc, char** argv, const char* name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return fallback;
}

void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
}

// ---- pictures ----

eng::TexturePtr RecordingImageSource::load(const std::string& name, const std::string& path) {
    const double t0 = now();
    auto t = inner_->load(name, path);
    seconds += now() - t0;
    // A failed load is recorded too, with 0 pixels. The empty second field leaves `bytes` unused;
    // decodeRgba() tells the two kinds of load apart by whether `path` is empty.
    loads.push_back({path, {}, t ? long(t->width()) * t->height() : 0});
    return t;
}

eng::TexturePtr RecordingImageSource::loadBytes(const std::string& name, const std::string& bytes) {
    const double t0 = now();
    auto t = inner_->loadBytes(name, bytes);
    seconds += now() - t0;
    loads.push_back({{}, bytes, t ? long(t->width()) * t->height() : 0});
    return t;
}

namespace {
// Returns a surface the caller must free, or null if decoding or conversion fails. The memory
// stream reads straight from l.bytes, so the Load must stay alive during the call; the argument 1
// makes SDL_image close the stream itself.
SDL_Surface* decodeRgba(const RecordingImageSource::Load& l) {
    SDL_Surface* s = l.path.empty() ? IMG_Load_RW(SDL_RWFromConstMem(l.bytes.data(), static_cast<int>(l.bytes.size())), 1)
                                    : IMG_Load(l.path.c_str());
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

// Takes ownership of the surface and frees it once GL has copied the pixels. Must run on the
// thread that has the GL context.
GLuint upload(SDL_Surface* rgba) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Only level 0 is uploaded. The default minifying filter expects mipmaps, and without them the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The row length is counted in pixels and the pitch in bytes, four to an RGBA pixel. This lets
    // rows with padding at the end upload correctly; it is set back to 0 below so that later
    // uploads again assume rows as wide as the picture.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    SDL_FreeSurface(rgba);
    return tex;
}
}  // namespace

double rawDecodeAndUpload(const std::vector<RecordingImageSource::Load>& loads, int threads) {
    std::vector<GLuint> textures;
    textures.reserve(loads.size());
    const double t0 = now();
    if (threads <= 1) {
        for (const auto& l : loads)
            if (SDL_Surface* rgba = decodeRgba(l)) textures.push_back(upload(rgba));
    } else {
        // Workers decode in any order; the main thread uploads each picture as soon as it is ready.
        std::vector<SDL_Surface*> done(loads.size(), nullptr);
        // A separate flag is needed because a null in `done` may also be the finished result of a
        // picture that failed to decode.
        std::vector<char> ready(loads.size(), 0);
        std::mutex m;
        std::condition_variable cv;
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                // The atomic increment hands each index to exactly one worker. A worker ends when
                // it draws an index past the end, so each one stops by itself.
                for (std::size_t i; (i = next++) < loads.size();) {
                    SDL_Surface* s = decodeRgba(loads[i]);
                    std::lock_guard<std::mutex> lock(m);
                    done[i] = s;
                    ready[i] = 1;
                    cv.notify_one();
                }
            });
        // Uploads go in list order: picture 0 is waited for even if picture 1 is already decoded.
        // The lock is dropped before the upload so that workers can store their results while GL
        // is busy.
        for (std::size_t i = 0; i < loads.size(); ++i) {
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return ready[i] != 0; });
            SDL_Surface* s = done[i];
            lock.unlock();
            if (s) textures.push_back(upload(s));
        }
        // The workers hold references to the locals of this block, so they must have ended before
        // it is left.
        for (auto& w : workers) w.join();
    }
    // GL may only have queued the uploads; waiting here puts their cost inside the measured time.
    // Deleting the textures comes after the clock is read and is not counted.
    glFinish();
    const double spent = now() - t0;
    if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    return spent;
}

// ---- raw quads ----

namespace {
// Maps design coordinates to clip space. With the scale set in draw(), x = 480 becomes 480 * 2/960
// - 1 = 0, the middle. Y is not flipped, so y = 0 is the bottom edge.
const char* kRawVertex = R"(#version 120
attribute vec2 a_pos; attribute vec2 a_uv; attribute vec4 a_color;
uniform vec2 u_scale; varying vec2 v_uv; varying vec4 v_color;
void main() { gl_Position = vec4(a_pos * u_scale - 1.0, 0.0, 1.0); v_uv = a_uv; v_color = a_color; }
)";
const char* kRawFragment = R"(#version 120
uniform sampler2D u_texture; varying vec2 v_uv; varying vec4 v_color;
void main() { gl_FragColor = texture2D(u_texture, v_uv) * v_color; }
)";
// draw() sets the threshold to -1, which no texture alpha can reach, so nothing is discarded. The
// picture stays the same and only the cost of having a discard in the shader is added.
const char* kRawFragmentAlphaTest = R"(#version 120
uniform sampler2D u_texture; uniform float u_threshold; varying vec2 v_uv; varying vec4 v_color;
void main() { vec4 t = texture2D(u_texture, v_uv); if (t.a <= u_threshold) discard; gl_FragColor = t * v_color; }
)";

// Returns 0 on failure, a name GL never gives to a shader, so callers can test the result
// directly.
GLuint compileShader(GLenum kind, const char* src) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

// Needs the GL context to be current. A zero program_ means init() never got as far as creating
// its objects, and then no GL call is made.
RawQuadDrawer::~RawQuadDrawer() {
    if (!program_) return;
    glDeleteProgram(program_);
    const GLuint b[2] = {vbo_, ibo_};
    glDeleteBuffers(2, b);
    const GLuint w = white_;
    glDeleteTextures(1, &w);
}

bool RawQuadDrawer::init(std::string* error) { return init(error, Variant{}); }

bool RawQuadDrawer::init(std::string* error, Variant variant) {
    variant_ = variant;
    const GLuint vs = compileShader(GL_VERTEX_SHADER, kRawVertex);
    const GLuint fs = compileShader(GL_FRAGMENT_SHADER, variant.alphaTest ? kRawFragmentAlphaTest : kRawFragment);
    if (!vs || !fs) {
        if (error) *error = "raw shaders do not compile";
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    locScale_ = glGetUniformLocation(program_, "u_scale");
    locTex_ = glGetUniformLocation(program_, "u_texture");
    // Stays -1 with the plain fragment shader, which has no such uniform; draw() checks for that.
    locThreshold_ = glGetUniformLocation(program_, "u_threshold");
    locPos_ = glGetAttribLocation(program_, "a_pos");
    locUv_ = glGetAttribLocation(program_, "a_uv");
    locColor_ = glGetAttribLocation(program_, "a_color");
    GLuint b[2] = {};
    glGenBuffers(2, b);
    vbo_ = b[0];
    ibo_ = b[1];
    // One white texel stands in for quads without a texture: sampling it gives 1 in every channel,
    // so the vertex colour comes out unchanged.
    GLuint w = 0;
    glGenTextures(1, &w);
    white_ = w;
    const unsigned char px[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return true;
}

// Keeps the drawing order and merges neighbours only: textures A A B A give three runs, starting
// at quads 0, 2 and 3. Commands of other kinds are skipped without ending a run, so equal quads on
// both sides of one share a draw call.
void RawQuadDrawer::load(const eng::DrawList& list) {
    vertices_.clear();
    runs_.clear();
    for (const auto& c : list.commands()) {
        if (c.kind != eng::DrawCommand::Kind::Quad) continue;
        const auto quad = static_cast<std::uint32_t>(vertices_.size() / 4);
        if (runs_.empty() || runs_.back().texture != c.texture || runs_.back().blend != c.blend)
            runs_.push_back({c.texture, c.blend, quad, 0});
        ++runs_.back().quads;
        vertices_.insert(vertices_.end(), std::begin(c.v), std::end(c.v));
    }
}

// Swapping avoids a copy and lets the caller reuse the old storage. All quads form a single
// alpha-blended run starting at 0.
void RawQuadDrawer::take(std::vector<eng::Vertex>& quads, std::uint32_t texture) {
    vertices_.swap(quads);
    runs_.clear();
    runs_.push_back({texture, eng::BlendMode::Alpha, 0, static_cast<std::uint32_t>(vertices_.size() / 4)});
}

int RawQuadDrawer::draw(int vw, int vh) {
    glViewport(0, 0, vw, vh);
    glClearColor(0, 0, 0, 1);
    glClear(variant_.clearDepthStencil ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
    if (vertices_.empty()) return 0;
    const std::size_t quads = vertices_.size() / 4;
    // Bound before the size check because glDrawElements reads from this buffer even when the
    // indices need no refill.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // The indices depend only on the number of quads, so the buffer is refilled only when a larger
    // count comes along; smaller draws use its beginning.
    if (quads > indexQuads_) {
        std::vector<GLuint> idx(quads * 6);
        for (std::size_t q = 0; q < quads; ++q) {
            const auto b = static_cast<GLuint>(q * 4);
            // Two triangles share the edge b+1 to b+2, which suits corners stored in strip order.
            // Quad 1 gives 4, 5, 6, 6, 5, 7.
            const GLuint six[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
            std::copy(six, six + 6, idx.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(), GL_STATIC_DRAW);
        indexQuads_ = quads;
    }
    glUseProgram(program_);
    glUniform2f(locScale_, 2.0f / 960.0f, 2.0f / 640.0f);
    glUniform1i(locTex_, 0);
    if (locThreshold_ >= 0) glUniform1f(locThreshold_, -1.0f);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(eng::Vertex)), vertices_.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(eng::Vertex));
    const auto pos = static_cast<GLuint>(locPos_), uv = static_cast<GLuint>(locUv_), col = static_cast<GLuint>(locColor_);
    glEnableVertexAttribArray(pos);
    glEnableVertexAttribArray(uv);
    glEnableVertexAttribArray(col);
    // With vbo_ bound, these pointers are byte offsets into that buffer, so the binding above has
    // to come first.
    glVertexAttribPointer(pos, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(eng::Vertex, x)));
    glVertexAttribPointer(uv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(eng::Vertex, u)));
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(col, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(eng::Vertex, color)));
    for (const Run& r : runs_) {
        // A source factor of GL_ONE treats colours as already multiplied by their alpha. Additive
        // runs add the colour but still combine alpha in the ordinary way.
        if (r.blend == eng::BlendMode::Additive) glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, r.texture ? r.texture : white_);
        // The last argument is a byte offset into the index buffer: a run starting at quad 2
        // begins at 2 * 6 * 4 = 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.quads * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::uintptr_t>(r.firstQuad) * 6 * sizeof(GLuint)));
    }
    glDisableVertexAttribArray(pos);
    glDisableVertexAttribArray(uv);
    glDisableVertexAttribArray(col);
    glUseProgram(0);
    return static_cast<int>(runs_.size());
}

// ---- the game in a window ----

GameRig::GameRig() = default;

// The window is a member and is destroyed only after this body has run, which is why the clean-up
// has to happen here.
GameRig::~GameRig() {
    // Scenes and their textures go while the GL context exists.
    engine.scenes.shutdown();
    engine.textures.removeAll();
    engine.setImageSource(nullptr);
    GameApplication::release();
}

// Reads `drawing`, `fullRedraw` and `backgroundDecoding`, so changing them afterwards has no
// effect here. The fixed random seed makes runs start from the same state.
bool GameRig::open(std::string* error, bool realAudio) {
    engine.files.setRoot(packDir());
    engine.random.seed(1);
    plat::WindowOptions options;
    options.title = "horsecare benchmark";
    window = plat::GameWindow::open(options, error);
    if (!window) return false;
    // Acts on the current GL context, so the window must be open first. With vsync on, the swap
    // phase would mostly measure waiting for the display.
    SDL_GL_SetSwapInterval(0);
    renderer = plat::openRenderer(*window, drawing, error);
    if (!renderer) return false;
    renderer->setFullRedraw(fullRedraw);
    // Pictures as the game's window has them: decoded in the background, uploaded by the frame.
    auto gl = std::make_unique<plat::GlImageSource>();
    gl->setBackgroundDecoding(backgroundDecoding);
    // `pictures` and `images` are plain pointers taken before ownership moves on: the recorder
    // owns the GL source, and the recorder itself is handed to the engine.
    pictures = gl.get();
    auto source = std::make_unique<RecordingImageSource>(std::move(gl));
    images = source.get();
    engine.setImageSource(std::move(source));
    engine.scenes.setViewSize(window->windowSize());
    window->drawableSize(viewWidth, viewHeight);
    if (realAudio) engine.setAudio(std::make_unique<plat::MixerAudio>(engine));
    return true;
}

void GameRig::launchGame() {
    GameApplication* app = GameApplication::startHook();
    app->launch();
}

void GameRig::drawInto(eng::DrawList& out) {
    out.clear();
    engine.scenes.draw(out);
}

FrameTimes GameRig::frame() {
    FrameTimes f;
    SDL_Event e;
    // Empties the event queue and drops what it finds, so real mouse or keyboard input does not
    // reach the game through here. It runs before the first clock reading and is not timed.
    while (SDL_PollEvent(&e)) {
    }
    const double t0 = now();
    // Advances by the nominal interval whatever time has really passed, so a slow machine
    // simulates the same steps as a fast one.
    engine.tick(engine.scenes.frameInterval());
    const double t1 = now();
    // Uploads of pictures decoded in the background count towards the visit phase, not render.
    if (pictures) pictures->uploadDecoded(engine.scenes.inTransition() ? 6.0 : 0.0);
    list.clear();
    engine.scenes.draw(list);
    const double t2 = now();
    renderer->setDesignSize(engine.scenes.designSize());
    renderer->render(list, viewWidth, viewHeight);
    // Without this wait, GL work still queued would show up in the swap phase. It is skipped when
    // the window shows pictures drawn by the CPU.
    if (finish && !window->showsCpuPictures()) glFinish();
    const double t3 = now();
    // As the game's loop does: a frame that changed nothing is not shown again.
    if (renderer->needsPresent()) renderer->show(*window);
    const double t4 = now();
    f.update = (t1 - t0) * 1e3;
    f.visit = (t2 - t1) * 1e3;
    f.render = (t3 - t2) * 1e3;
    f.swap = (t4 - t3) * 1e3;
    f.total = (t4 - t0) * 1e3;
    f.drawCalls = renderer->lastFrame().drawCalls;
    f.quads = renderer->lastFrame().quads;
    return f;
}

// Lines are stored without their indentation, which is what lets the patterns below anchor at the
// start. A file that can't be opened yields just the closing wait.
std::string scriptWithoutChecks(const std::string& file, ScriptCut cut) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        if (line.compare(first, 6, "expect") == 0 || line.compare(first, 5, "print") == 0) continue;
        lines.push_back(line.substr(first));
    }
    // Stays in force when no tap matches: the whole script is then kept, whatever the cut.
    std::size_t end = lines.size();
    if (cut == ScriptCut::Start) {
        const std::regex opens("^tap @(Button[0-9]+|nextButton)");
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (std::regex_search(lines[i], opens)) {
                end = i + 1;
                break;
            }
    } else if (cut == ScriptCut::Done) {
        const std::regex leaves("^tap @(nextButton|homeButton)");
        for (std::size_t i = lines.size(); i-- > 0;)
            if (std::regex_search(lines[i], leaves)) {
                end = i;
                break;
            }
    }
    std::string out;
    for (std::size_t i = 0; i < end; ++i) out += lines[i] + "\n";
    return out + "wait 3\n";
}

// The caller owns the returned pipe end and has to close it and wait for the process. `out` is
// open even if the program could not start, in which case pid is -1.
Child spawnChild(const std::vector<std::string>& command, const std::string& home) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (home.empty() || (std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "XDG_", 4) != 0)) env.emplace_back(*e);
    if (!home.empty()) env.push_back("HOME=" + home);
    // These arrays point into the strings of `env` and `cmd`, so neither vector may change from
    // here until the spawn. Both lists must end with a null pointer.
    std::vector<char*> envp, argv;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> cmd = command;
    for (auto& a : cmd) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    // The empty command is tested first, so no pipe is opened for it.
    if (cmd.empty() || pipe(fds) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", 0, 0);
    Child s;
    if (posix_spawnp(&s.pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) s.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    // The parent must give up its copy of the write end, or a reader of `out` would never see the
    // end of the output.
    close(fds[1]);
    s.out = fds[0];
    return s;
}

std::string selfPath() {
    char path[4096] = {};
    // readlink does not add a terminator, so the string is built from the returned length. If the
    // link can't be read, the plain name "bench" is returned.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : "bench";
}

// The gesture fills the first half of the period and the rest is idle. With 60 frames, the finger
// goes down at x = 250 on frame 0, passes 475 on frame 15 and lifts at 700 on frame 30. A period
// of 4 is the shortest that leaves room for a move between the two, and the check also keeps
// `span` from being 0 in the division.
void scriptedTouch(eng::Engine& engine, long frame, long period) {
    if (!engine.input || period < 4) return;
    const long k = frame % period;
    const long span = period / 2;
    if (k > span) return;
    // Left to right along the top of the screen (clear of the buttons), then lifted.
    const float x = 250.0f + 450.0f * static_cast<float>(k) / static_cast<float>(span);
    const eng::Vec2 at{x, 590.0f};
    if (k == 0) engine.input->touchDown(0, at);
    else if (k == span) engine.input->touchUp(0, at);
    else engine.input->touchMove(0, at);
}

}  // namespace bench
