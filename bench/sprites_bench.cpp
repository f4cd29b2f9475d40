// Sprite stress: N sprites of one 32 × 32 texture (testsprite2's own picture) in a 960 × 640
// window with vsync off, moved in one of two ways:
//   as testsprite2: each starts at a random whole-pixel place inside the window and moves one
//                   pixel a frame along x, y or both, bouncing off the edges (an action of its own);
//   turned:         each with a move action (out by up to 200 px and back in 4 s) and a rotation
//                   action (a turn in 2 s): sub-pixel places, filtered samples.
// Next to it, in the same run:
//   raw:         our own loop moving the same sprites the same way in a plain array and drawing
//                them with one vertex upload and one draw call;
//   testsprite2: SDL2's own sprite benchmark (package libsdl2-tests) at the same window size,
//                sprite count and picture, run as a child process, with its OpenGL renderer and
//                then with its software renderer (next to the CPU's drawing). It moves its sprites
//                the first way and does not wait for vsync either.
// Then the largest count the engine draws at 60 fps or more. All of that is drawn by OpenGL; then
// the engine again with the CPU's drawing (which the game takes where OpenGL draws on the CPU
// itself), next to the OpenGL figures of the same run.
// Usage: bench_sprites [--smoke] [--counts 1000,10000,50000] [--rounds N] [--frames N] [--testsprite PATH] [--full-redraw]
//                      [--testsprite-seconds S] [--raw-variants]
#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Transform.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "platform/files/Picture.h"
#include "platform/video/GlApi.h"
#include "platform/video/GlTextures.h"

extern char** environ;

using namespace bench;

namespace {

// Each measurement stops after this many seconds (at least 20 frames).
double kBudget = 1.5;
constexpr const char* kTestsprite = "/usr/libexec/installed-tests/SDL2/testsprite2";

// testsprite2's own sprite picture (its first pixel is the transparent colour), else a disc.
plat::Picture spritePicture(const std::string& bmp) {
    plat::Picture p;
    if (SDL_Surface* s = SDL_LoadBMP(bmp.c_str())) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (rgba) {
            p.width = rgba->w;
            p.height = rgba->h;
            p.rgba.resize(std::size_t(p.width) * std::size_t(p.height) * 4);
            for (int y = 0; y < p.height; ++y)
                std::memcpy(p.rgba.data() + std::size_t(y) * std::size_t(p.width) * 4,
                            static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch),
                            std::size_t(p.width) * 4);
            SDL_FreeSurface(rgba);
            const std::uint8_t key[3] = {p.rgba[0], p.rgba[1], p.rgba[2]};
            for (std::size_t i = 0; i < p.rgba.size(); i += 4)
                if (std::memcmp(&p.rgba[i], key, 3) == 0) p.rgba[i + 3] = 0;
            plat::premultiply(p);
            return p;
        }
    }
    p.width = p.height = 32;
    p.rgba.assign(32 * 32 * 4, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
            if (dx * dx + dy * dy < 256) {
                std::uint8_t* px = &p.rgba[(std::size_t(y) * 32 + std::size_t(x)) * 4];
                px[0] = 200, px[1] = 120, px[2] = 40, px[3] = 255;
            }
        }
    return p;
}

struct Result {
    double fps = 0;
    double update = 0, render = 0;  // ms per frame
};

// How the sprites move (see the top of the file).
enum class Motion { Testsprite, Turned };
const char* motionName(Motion m) { return m == Motion::Testsprite ? "as testsprite2" : "turned"; }
constexpr Motion kMotions[] = {Motion::Testsprite, Motion::Turned};

constexpr float kWidth = 960, kHeight = 640;

// testsprite2's start: a whole-pixel corner inside the window, a step of -1, 0 or 1 pixels a
// frame along each axis (not both 0).
struct Bouncer {
    int x, y, dx, dy;
};
std::vector<Bouncer> bouncers(int count, int size) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> px(0, int(kWidth) - size), py(0, int(kHeight) - size), d(-1, 1);
    std::vector<Bouncer> out(static_cast<std::size_t>(count));
    for (Bouncer& b : out) {
        b = {px(rng), py(rng), 0, 0};
        while (b.dx == 0 && b.dy == 0) b.dx = d(rng), b.dy = d(rng);
    }
    return out;
}
// One frame of testsprite2's motion: a step, turning back off the edges.
void step(Bouncer& b, int size) {
    b.x += b.dx;
    if (b.x < 0 || b.x >= int(kWidth) - size) b.dx = -b.dx, b.x += b.dx;
    b.y += b.dy;
    if (b.y < 0 || b.y >= int(kHeight) - size) b.dy = -b.dy, b.y += b.dy;
}

// testsprite2's motion as an action: a step every frame, forever.
class Bounce : public eng::Action {
public:
    Bounce(Bouncer b, int size) : b_(b), size_(size) {}
    bool step(double) override {
        ::step(b_, size_);
        place();
        return false;
    }
    void start(eng::Node* target) override {
        eng::Action::start(target);
        place();
    }
    [[nodiscard]] bool onlyLooks() const override { return true; }

private:
    void place() { target_->setPosition(float(b_.x) + float(size_) / 2, float(b_.y) + float(size_) / 2); }
    Bouncer b_;
    int size_;
};

// The engine: a scene of N sprites with actions; fps over `frames` frames after a short warm-up.
Result engineRun(GameRig& rig, const eng::TexturePtr& texture, int count, int frames, Motion motion) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> px(0, kWidth), py(0, kHeight), d(-200, 200);
    auto scene = eng::Scene::create();
    auto layer = eng::Node::make<eng::Layer>();
    scene->addChild(layer);
    const std::vector<Bouncer> start = motion == Motion::Testsprite ? bouncers(count, texture->width()) : std::vector<Bouncer>{};
    for (int i = 0; i < count; ++i) {
        auto s = eng::Sprite::withTexture(texture);
        if (motion == Motion::Testsprite) {
            s->runAction(std::make_shared<Bounce>(start[std::size_t(i)], texture->width()));
        } else {
            s->setPosition(px(rng), py(rng));
            const eng::Vec2 by{d(rng), d(rng)};
            std::vector<eng::TimedActionPtr> back{std::make_shared<eng::MoveBy>(2.0, by), std::make_shared<eng::MoveBy>(2.0, -by)};
            s->runAction(std::make_shared<eng::RepeatForever>(std::make_shared<eng::Sequence>(std::move(back))));
            s->runAction(std::make_shared<eng::RepeatForever>(std::make_shared<eng::RotateBy>(2.0, 360.0f)));
        }
        layer->addChild(s);
    }
    rig.engine.scenes.replace(scene);
    scene.reset();
    for (int i = 0; i < 3; ++i) rig.frame();
    Result r;
    const double t0 = now();
    int i = 0;
    for (; i < frames && (i < 20 || now() - t0 < kBudget); ++i) {
        const FrameTimes t = rig.frame();
        r.update += t.update;
        r.render += t.visit + t.render;
    }
    frames = i;
    const double spent = now() - t0;
    r.fps = frames / spent;
    r.update /= frames;
    r.render /= frames;
    rig.engine.scenes.replace(eng::Scene::create());
    rig.frame();
    return r;
}

// The sprites' texture, on the GPU or in memory as the open window draws.
std::shared_ptr<eng::Texture> spriteTexture(const std::filesystem::path& icon) {
    const plat::Picture picture = spritePicture(icon);
    const std::uint32_t handle = plat::uploadTexture(picture);
    return std::make_shared<eng::Texture>("sprite", picture.width, picture.height, handle, &plat::releaseTexture);
}

// The raw loop: the same motion from a plain array, one upload and one draw call a frame.
Result rawRun(GameRig& rig, RawQuadDrawer& drawer, const eng::Texture& texture, int count, int frames, Motion motion) {
    struct Item {
        float x, y, bx, by, angle;
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> px(0, kWidth), py(0, kHeight), d(-200, 200);
    std::vector<Item> items(static_cast<std::size_t>(count));
    for (auto& it : items) it = {px(rng), py(rng), d(rng), d(rng), 0};
    std::vector<Bouncer> moving = motion == Motion::Testsprite ? bouncers(count, texture.width()) : std::vector<Bouncer>{};
    std::vector<eng::Vertex> quads;
    const float hw = static_cast<float>(texture.width()) / 2, hh = static_cast<float>(texture.height()) / 2;
    const eng::Color4 white{255, 255, 255, 255};
    double time = 0;
    Result r;
    double t0 = 0;
    int f = -3;
    for (; f < frames && (f < 20 || now() - t0 < kBudget); ++f) {
        if (f == 0) t0 = now();
        const double u0 = now();
        time += 1.0 / 60.0;
        // Out and back over 4 s, one turn every 2 s, like the actions.
        const double phase = std::fmod(time, 4.0);
        const auto k = static_cast<float>(phase < 2 ? phase / 2 : 2 - phase / 2);
        const auto a = static_cast<float>(-std::fmod(time, 2.0) * M_PI);
        const float c = std::cos(a), s = std::sin(a);
        quads.resize(items.size() * 4);
        const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (motion == Motion::Testsprite) {
                Bouncer& b = moving[i];
                step(b, texture.width());
                const float x = float(b.x) + hw, y = float(b.y) + hh;
                for (int v = 0; v < 4; ++v)
                    quads[i * 4 + std::size_t(v)] = {x + corners[v][0], y + corners[v][1], uv[v][0], uv[v][1], white};
                continue;
            }
            Item& it = items[i];
            it.angle = a;
            const float x = it.x + it.bx * k, y = it.y + it.by * k;
            for (int v = 0; v < 4; ++v) {
                const float cx = corners[v][0], cy = corners[v][1];
                quads[i * 4 + std::size_t(v)] = {x + cx * c - cy * s, y + cx * s + cy * c, uv[v][0], uv[v][1], white};
            }
        }
        drawer.take(quads, texture.handle());
        const double u1 = now();
        drawer.draw(rig.viewWidth, rig.viewHeight);
        const double u2 = now();
        rig.window->swap();
        if (f >= 0) {
            r.update += (u1 - u0) * 1e3;
            r.render += (u2 - u1) * 1e3;
        }
    }
    frames = f;
    r.fps = frames / (now() - t0);
    r.update /= frames;
    r.render /= frames;
    return r;
}

// testsprite2 for `seconds` with SDL's `renderer` ("opengl", "software"); the median of the fps it
// prints every 5 s (nothing when it ran shorter).
double testspriteRun(const std::string& program, int count, double seconds, const char* renderer) {
    if (!std::filesystem::exists(program)) return -1;
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, out[1], 2);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    const std::string n = std::to_string(count);
    const std::string icon = std::filesystem::path(program).parent_path() / "icon.bmp";
    std::vector<std::string> args = {program, "--geometry", "960x640", "--renderer", renderer, n, icon};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return -1;
    }
    SDL_Delay(static_cast<Uint32>(seconds * 1000));
    kill(pid, SIGTERM);
    std::string text;
    char buf[4096];
    for (ssize_t got; (got = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::vector<double> fps;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(" frames per second");
        if (at == std::string::npos || at == 0) continue;
        const auto start = line.rfind(' ', at - 1);
        fps.push_back(std::atof(line.substr(start == std::string::npos ? 0 : start + 1, at - start - 1).c_str()));
    }
    return fps.empty() ? -1 : summarize(fps).median;
}

// The best fps of three one-second runs: other load on the machine only ever slows a run down.
double medianFps(GameRig& rig, const eng::TexturePtr& texture, int count) {
    const double keep = kBudget;
    kBudget = 1.0;
    std::vector<double> fps;
    for (int i = 0; i < 3; ++i) fps.push_back(engineRun(rig, texture, count, 100000, Motion::Testsprite).fps);
    kBudget = keep;
    return summarize(fps).max;
}

std::vector<int> parseCounts(const std::string& text) {
    std::vector<int> out;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(std::stoi(item));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const bool smoke = hasFlag(argc, argv, "--smoke");
    const auto counts = parseCounts(flagValue(argc, argv, "--counts", smoke ? "100" : "1000,10000,50000"));
    const int frames = std::stoi(flagValue(argc, argv, "--frames", smoke ? "5" : "100000"));
    const double tsSeconds = std::stod(flagValue(argc, argv, "--testsprite-seconds", smoke ? "1" : "11"));
    const std::string testsprite = flagValue(argc, argv, "--testsprite", kTestsprite);
    const int rounds = std::stoi(flagValue(argc, argv, "--rounds", smoke ? "1" : "3"));

    const bool fullRedraw = hasFlag(argc, argv, "--full-redraw");
    const std::filesystem::path icon = std::filesystem::path(testsprite).parent_path() / "icon.bmp";
    std::vector<double> glFps;  // the engine's, drawn by OpenGL, per count
    std::string why;
    {
        GameRig rig;
        rig.finish = false;  // like a game loop and like testsprite2: the swap waits for the frame
        rig.fullRedraw = fullRedraw;
        rig.drawing = plat::Drawing::Gl;  // as the baselines are
        if (!rig.open(&why, false)) {
            say("bench_sprites: skipped, no window: %s\n", why.c_str());
            return 0;
        }
        RawQuadDrawer drawer;
        if (!drawer.init(&why)) {
            say("bench_sprites: %s\n", why.c_str());
            return 1;
        }
        auto texture = spriteTexture(icon);

        // Rounds of engine, raw and testsprite2 one after the other, so that a change in the machine's
        // load hits all three alike; figures are medians over the rounds, ratios medians of the rounds' ratios.
        say("| sprites | moved | engine fps | update ms | draw ms | raw fps | testsprite2 fps (OpenGL) | engine / raw | engine / testsprite2 |\n");
        say("|---:|---|---:|---:|---:|---:|---:|---:|---:|\n");
        for (int n : counts) {
            struct Figures {
                std::vector<double> fps, update, render, raw, rawRatio, tsRatio;
            } f[2];
            std::vector<double> tf;
            for (int round = 0; round < rounds; ++round) {
                Result e[2], r[2];
                for (Motion m : kMotions) {
                    e[int(m)] = engineRun(rig, texture, n, frames, m);
                    r[int(m)] = rawRun(rig, drawer, *texture, n, frames, m);
                }
                const double ts = testspriteRun(testsprite, n, tsSeconds, "opengl");
                if (ts > 0) tf.push_back(ts);
                for (Motion m : kMotions) {
                    Figures& g = f[int(m)];
                    g.fps.push_back(e[int(m)].fps);
                    g.update.push_back(e[int(m)].update);
                    g.render.push_back(e[int(m)].render);
                    g.raw.push_back(r[int(m)].fps);
                    g.rawRatio.push_back(e[int(m)].fps / r[int(m)].fps);
                    if (ts > 0) g.tsRatio.push_back(e[int(m)].fps / ts);
                }
            }
            for (Motion m : kMotions) {
                const Figures& g = f[int(m)];
                char ts[32] = "n/a", ratio[32] = "n/a";
                if (!tf.empty()) {
                    std::snprintf(ts, sizeof ts, "%.1f", summarize(tf).median);
                    std::snprintf(ratio, sizeof ratio, "%.2f", summarize(g.tsRatio).median);
                }
                say("| %d | %s | %.1f | %.2f | %.2f | %.1f | %s | %.2f | %s |\n", n, motionName(m), summarize(g.fps).median,
                    summarize(g.update).median, summarize(g.render).median, summarize(g.raw).median, ts,
                    summarize(g.rawRatio).median, ratio);
                glFps.push_back(summarize(g.fps).median);
            }
        }

        if (hasFlag(argc, argv, "--raw-variants")) {
            // Which of the renderer's extras cost: the alpha-test shader, clearing depth and stencil.
            say("\n| sprites | raw fps | + alpha test | + depth/stencil clear | + both |\n|---:|---:|---:|---:|---:|\n");
            for (int n : counts) {
                double fps[4];
                for (int v = 0; v < 4; ++v) {
                    RawQuadDrawer d;
                    RawQuadDrawer::Variant variant;
                    variant.alphaTest = (v & 1) != 0;
                    variant.clearDepthStencil = (v & 2) != 0;
                    if (!d.init(&why, variant)) return 1;
                    fps[v] = rawRun(rig, d, *texture, n, frames, Motion::Testsprite).fps;
                }
                say("| %d | %.1f | %.1f | %.1f | %.1f |\n", n, fps[0], fps[1], fps[2], fps[3]);
            }
            return 0;
        }

        if (!smoke) {
            // Largest count at 60 fps: double until it fails, then halve the gap a few times.
            int good = 0, bad = 0;
            for (int n = 1000; n <= 400000; n *= 2) {
                if (medianFps(rig, texture, n) >= 60) good = n;
                else {
                    bad = n;
                    break;
                }
            }
            for (int step = 0; step < 6 && bad > good + 500; ++step) {
                const int mid = (good + bad) / 2;
                if (medianFps(rig, texture, mid) >= 60) good = mid;
                else bad = mid;
            }
            say("\nlargest sprite count at 60 fps or more: engine %d (%d fails)\n", good, bad);
        }
        rig.engine.scenes.shutdown();
        texture.reset();
    }

    // The engine again, drawn on the CPU, in a window of its own.
    GameRig rig;
    rig.finish = false;
    rig.fullRedraw = fullRedraw;
    rig.drawing = plat::Drawing::Cpu;
    if (!rig.open(&why, false)) {
        say("bench_sprites: no window for the CPU's drawing: %s\n", why.c_str());
        return 1;
    }
    auto texture = spriteTexture(icon);
    say("\n| sprites | moved | engine fps, drawn on the CPU | drawn by OpenGL (above) | testsprite2 fps (software) | CPU / OpenGL | "
        "CPU / testsprite2 |\n|---:|---|---:|---:|---:|---:|---:|\n");
    for (std::size_t c = 0; c < counts.size(); ++c) {
        std::vector<double> fps[2], tf, ratio[2];
        for (int round = 0; round < rounds; ++round) {
            double e[2];
            for (Motion m : kMotions) e[int(m)] = engineRun(rig, texture, counts[c], frames, m).fps;
            const double ts = testspriteRun(testsprite, counts[c], tsSeconds, "software");
            if (ts > 0) tf.push_back(ts);
            for (Motion m : kMotions) {
                fps[int(m)].push_back(e[int(m)]);
                if (ts > 0) ratio[int(m)].push_back(e[int(m)] / ts);
            }
        }
        for (Motion m : kMotions) {
            const double f = summarize(fps[int(m)]).median, gl = glFps[c * 2 + std::size_t(m)];
            char ts[32] = "n/a", vs[32] = "n/a";
            if (!tf.empty()) {
                std::snprintf(ts, sizeof ts, "%.1f", summarize(tf).median);
                std::snprintf(vs, sizeof vs, "%.2f", summarize(ratio[int(m)]).median);
            }
            say("| %d | %s | %.1f | %.1f | %s | %.2f | %s |\n", counts[c], motionName(m), f, gl, ts, f / gl, vs);
        }
    }
    rig.engine.scenes.shutdown();
    texture.reset();
    return 0;
}
