// The CPU canvas's quad drawing, in nanoseconds per pixel drawn, for each of its paths: sprites of
// 64 to 256 pixels on a 960 × 640 canvas, single-threaded. Next to it, in the same run, a plain
// memcpy of as many bytes (row by row, the same rows) as the floor any drawing can reach.
// Each figure is the best of five trials.
// The two busiest idle scenes follow: rocking signs, and rain drops (per drop); then the same
// drops as stamps, as the CPU renderer draws drops alike but for their place (SoftStamps): each
// size drawn once, turned, into a picture of its samples, and every drop blending its size's stamp
// upright at a whole pixel. Last, the damage tracking of a rain frame: where 440 falling drops
// (their number changing from frame to frame, as particles are born and die) change the picture.
// Usage: bench_soft_canvas [--smoke] [--seconds S] [--rain]   (per path; run a release build;
//        --rain: only the rain drops, to profile them)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/video/DamageTracker.h"
#include "platform/video/SoftCanvas.h"

namespace {

using plat::SoftBlend;
using plat::SoftStencil;
using plat::SoftTexture;

constexpr int kW = 960, kH = 640;
constexpr eng::Color4 kWhite{255, 255, 255, 255};

struct Sprite {
    eng::Vertex v[4];
    const SoftTexture* texture;
    long pixels;
};

SoftTexture picture(int size, bool opaque, unsigned seed) {
    std::mt19937 rng(seed);
    SoftTexture t{size, size, std::vector<std::uint8_t>(std::size_t(size) * std::size_t(size) * 4), {}};
    for (std::size_t i = 0; i < t.rgba.size(); i += 4) {
        const auto a = opaque ? 255u : rng() % 256;
        for (std::size_t k = 0; k < 3; ++k) t.rgba[i + k] = std::uint8_t(rng() % (a + 1));
        t.rgba[i + 3] = std::uint8_t(a);
    }
    return t;
}

// Sprites of the pictures at random places inside the canvas: exact (one texel a pixel), scaled
// (0.6 to 1.6 times) or rotated.
enum class Shape { Exact, Scaled, Rotated };
std::vector<Sprite> sprites(const std::vector<SoftTexture>& pics, Shape shape, unsigned seed) {
    std::mt19937 rng(seed);
    const auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    std::vector<Sprite> out;
    for (int i = 0; i < 64; ++i) {
        const SoftTexture& t = pics[std::size_t(i) % pics.size()];
        const double scale = shape == Shape::Exact ? 1.0 : real(0.6, 1.6);
        const double w = t.width * scale, h = t.height * scale, half = std::hypot(w, h) / 2 + 1;
        const double cx = shape == Shape::Exact ? std::floor(real(half, kW - half)) + (t.width % 2) * 0.5 : real(half, kW - half);
        const double cy = shape == Shape::Exact ? std::floor(real(half, kH - half)) + (t.height % 2) * 0.5 : real(half, kH - half);
        const double angle = shape == Shape::Rotated ? real(0.1, 1.4) : 0.0;
        const double co = std::cos(angle), si = std::sin(angle);
        const double dx[4] = {-w / 2, w / 2, -w / 2, w / 2}, dy[4] = {-h / 2, -h / 2, h / 2, h / 2};
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        Sprite s{};
        s.texture = &t;
        s.pixels = std::lround(w * h);
        for (int k = 0; k < 4; ++k)
            s.v[k] = {float(cx + dx[k] * co - dy[k] * si), float(cy + dx[k] * si + dy[k] * co), uv[k][0], uv[k][1], kWhite};
        out.push_back(s);
    }
    return out;
}

// Runs `draw` (which draws `pixels` pixels) in five trials of about seconds / 5 each;
// nanoseconds per pixel of the best trial (the least disturbed by other work on the machine).
double measure(double seconds, long pixels, const std::function<void()>& draw) {
    using Clock = std::chrono::steady_clock;
    draw();  // warm
    double best = 1e300;
    for (int trial = 0; trial < 5; ++trial) {
        long rounds = 0;
        const auto start = Clock::now();
        double elapsed = 0;
        do {
            draw();
            ++rounds;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < seconds / 5);
        best = std::min(best, elapsed * 1e9 / (double(rounds) * double(pixels)));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 0.5;
    bool rainOnly = false;  // only the drops (for profiling them)
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--smoke") seconds = 0.0;
        else if (a == "--seconds" && i + 1 < argc) seconds = std::stod(argv[++i]);
        else if (a == "--rain") rainOnly = true;
    }
    const std::vector<SoftTexture> translucent = {picture(64, false, 1), picture(128, false, 2), picture(256, false, 3), picture(96, false, 4)};
    const std::vector<SoftTexture> opaque = {picture(64, true, 5), picture(128, true, 6), picture(256, true, 7), picture(96, true, 8)};
    plat::SoftCanvas canvas;
    canvas.resize(kW, kH);
    canvas.fill({0, 0, kW, kH}, {20, 40, 60, 255});
    const plat::PixelRect all{0, 0, kW, kH};
    // Half the canvas (left) marked for the stencil case.
    canvas.clearStencil(all);
    {
        const eng::Vertex half[4] = {{0, 0, 0, 1, kWhite}, {kW / 2, 0, 1, 1, kWhite}, {0, kH, 0, 0, kWhite}, {kW / 2, kH, 1, 0, kWhite}};
        canvas.drawQuad(half, nullptr, true, SoftBlend::Alpha, {SoftStencil::Mode::Mark, 0, -1}, all);
    }

    const auto run = [&](const char* name, const std::vector<Sprite>& list, bool nearest, SoftBlend blend, SoftStencil stencil) {
        if (rainOnly) return;
        long pixels = 0;
        for (const Sprite& s : list) pixels += s.pixels;
        const double ns = measure(seconds, pixels, [&] {
            for (const Sprite& s : list) canvas.drawQuad(s.v, s.texture, nearest, blend, stencil, all);
        });
        std::printf("%-16s %6.2f ns/pixel\n", name, ns);
    };

    // The floor: the same rows of the exact opaque sprites copied with memcpy.
    const auto exactOpaque = sprites(opaque, Shape::Exact, 10);
    std::vector<std::uint8_t> frame(std::size_t(kW) * kH * 4);
    long copied = 0;
    for (const Sprite& s : exactOpaque) copied += long(s.texture->width) * s.texture->height;
    const double floorNs = rainOnly ? 0.0 : measure(seconds, copied, [&] {
        for (const Sprite& s : exactOpaque) {
            const int x = int(s.v[0].x), y = int(s.v[0].y), w = s.texture->width;
            for (int r = 0; r < s.texture->height; ++r)
                std::memcpy(frame.data() + (std::size_t(y + r) * kW + std::size_t(x)) * 4, s.texture->rgba.data() + std::size_t(r) * std::size_t(w) * 4,
                            std::size_t(w) * 4);
        }
    });
    if (!rainOnly) std::printf("%-16s %6.2f ns/pixel\n", "memcpy (floor)", floorNs);

    run("exact copy", exactOpaque, true, SoftBlend::Opaque, {});
    run("exact alpha", sprites(translucent, Shape::Exact, 11), true, SoftBlend::Alpha, {});
    const auto scaled = sprites(translucent, Shape::Scaled, 12);
    run("scaled alpha", scaled, false, SoftBlend::Alpha, {});
    const auto rotated = sprites(translucent, Shape::Rotated, 13);
    run("rotated alpha", rotated, false, SoftBlend::Alpha, {});
    run("rotated additive", rotated, false, SoftBlend::Additive, {});
    auto tinted = rotated;  // one colour for the whole quad, not white
    for (Sprite& s : tinted)
        for (eng::Vertex& v : s.v) v.color = {200, 180, 160, 200};
    run("rotated tinted", tinted, false, SoftBlend::Alpha, {});
    run("stencil use", scaled, false, SoftBlend::Alpha, {SoftStencil::Mode::Use, 1, -1});

    // The two busiest idle scenes. Signs rocking by up to 3 degrees, unscaled; and rain: 438
    // small drops, a thin streak in a mostly transparent picture, turned by 5 degrees and tinted
    // (per drop).
    SoftTexture sign = picture(220, true, 14), streak{64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 0), {}};
    for (int y = 5; y < 62; ++y)
        for (int x = 28 - y / 10; x < 36 + y / 10; ++x)
            for (int k = 0; k < 4; ++k) streak.rgba[(std::size_t(y) * 64 + std::size_t(x)) * 4 + std::size_t(k)] = 200;
    plat::findTexelSpans(sign);
    plat::findTexelSpans(streak);
    const auto turned = [](const SoftTexture& t, double cx, double cy, double size, double angle, eng::Color4 c) {
        Sprite s{};
        s.texture = &t;
        s.pixels = std::lround(size * size);
        const double co = std::cos(angle), si = std::sin(angle), h = size / 2;
        const double dx[4] = {-h, h, -h, h}, dy[4] = {-h, -h, h, h};
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        for (int k = 0; k < 4; ++k) s.v[k] = {float(cx + dx[k] * co - dy[k] * si), float(cy + dx[k] * si + dy[k] * co), uv[k][0], uv[k][1], c};
        return s;
    };
    std::vector<Sprite> signs, drops;
    for (int i = 0; i < 4; ++i) signs.push_back(turned(sign, 130.0 + 230.0 * i, 300.0, 220.0, (i % 2 ? -1 : 1) * 0.01 * (i + 2), kWhite));
    std::mt19937 rng(15);
    for (int i = 0; i < 438; ++i)
        drops.push_back(turned(streak, 20.0 + double(rng() % 920), 20.0 + double(rng() % 600), 26.0 + double(rng() % 12) - 6.0, -0.087,
                               {190, 217, 255, 160}));
    if (!rainOnly) run("rocking signs", signs, false, SoftBlend::Alpha, {});
    const double rain = measure(seconds, long(drops.size()), [&] {
        for (const Sprite& s : drops) canvas.drawQuad(s.v, s.texture, false, SoftBlend::Alpha, {}, all);
    });
    std::printf("%-16s %6.2f us/drop\n", "rain drops", rain / 1000.0);
    {
        // Prototype: each drop size drawn once, turned, into a stamp (white, opaque: the samples
        // themselves), then every drop blends its size's stamp upright at a whole pixel, tinted.
        std::vector<SoftTexture> stamps;
        for (int size = 20; size <= 32; ++size) {
            plat::SoftCanvas c;
            c.resize(48, 48);
            c.fill({0, 0, 48, 48}, {0, 0, 0, 0});
            const Sprite d = turned(streak, 24.0, 24.0, size, -0.087, kWhite);
            c.drawQuad(d.v, d.texture, false, SoftBlend::Opaque, {}, {0, 0, 48, 48});
            SoftTexture t{48, 48, std::vector<std::uint8_t>(48 * 48 * 4), {}};
            for (int y = 0; y < 48; ++y) std::memcpy(t.rgba.data() + std::size_t(47 - y) * 48 * 4, c.row(y), 48 * 4);
            plat::findTexelSpans(t);
            stamps.push_back(std::move(t));
        }
        std::vector<Sprite> stamped;
        for (std::size_t i = 0; i < drops.size(); ++i) {
            const int size = 20 + int(i % 13);
            const float x = std::floor(drops[i].v[0].x), y = std::floor(drops[i].v[0].y);
            Sprite s{};
            s.texture = &stamps[std::size_t(size - 20)];
            const eng::Color4 c{190, 217, 255, 160};
            s.v[0] = {x, y, 0, 1, c}, s.v[1] = {x + 48, y, 1, 1, c}, s.v[2] = {x, y + 48, 0, 0, c}, s.v[3] = {x + 48, y + 48, 1, 0, c};
            stamped.push_back(s);
        }
        const double ns = measure(seconds, long(stamped.size()), [&] {
            for (const Sprite& s : stamped) canvas.drawQuad(s.v, s.texture, true, SoftBlend::Alpha, {}, all);
        });
        std::printf("%-16s %6.2f us/drop\n", "rain stamps", ns / 1000.0);
    }
    if (rainOnly) return 0;

    // Untextured drops (the damage of a textured one is its box, the same arithmetic), falling
    // 23 units a frame; every third frame one fewer, the next one more.
    std::vector<std::vector<eng::DrawCommand>> frames(6);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const std::size_t count = 440 - (f % 3 == 1);
        for (std::size_t i = 0; i < count; ++i) {
            const Sprite d = turned(streak, drops[i % drops.size()].v[0].x, std::fmod(drops[i % drops.size()].v[0].y + 23.0 * double(f), 640.0), 26.0, -0.087,
                                    {190, 217, 255, 160});
            eng::DrawCommand c;
            std::copy(std::begin(d.v), std::end(d.v), c.v);
            frames[f].push_back(c);
        }
    }
    plat::DamageTracker tracker(48, 0.5);
    std::size_t next = 0;
    const double damage = measure(seconds, 1, [&] {
        (void)tracker.begin(frames[next], kW, kH, {kW, kH}, {0, 0, 0, 255}, true);
        next = (next + 1) % frames.size();
    });
    std::printf("%-16s %6.2f us/frame\n", "rain damage", damage / 1000.0);
    return 0;
}
