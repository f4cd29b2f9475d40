// The CPU canvas: its quads against the GL renderer's (the reference, in a hidden window; those
// tests skip without a display), clipped drawing against whole drawing, fast paths against the
// general one, and what odd quads and clips may touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/DrawList.h"
#include "platform/files/Picture.h"
#include "platform/video/GameWindow.h"
#include "platform/video/GlApi.h"
#include "platform/video/GlRenderer.h"
#include "platform/video/GlTextures.h"
#include "platform/video/SoftCanvas.h"
#include "platform/video/SoftSpans.h"

namespace plat {
// The canvas's private switch and stencil, for these tests.
struct SoftCanvasProbe {
    static void generalOnly(SoftCanvas& c, bool on) { c.generalOnly_ = on; }
    static const std::vector<std::uint8_t>& stencil(const SoftCanvas& c) { return c.stencil_; }
};
}  // namespace plat

namespace {

using eng::Vertex;
using plat::PixelRect;
using plat::SoftBlend;
using plat::SoftCanvas;
using plat::SoftStencil;
using plat::SoftTexture;
using Kind = eng::DrawCommand::Kind;

constexpr int kW = 960, kH = 640;
constexpr eng::Color4 kClear{0, 0, 0, 255};
constexpr eng::Color4 kWhite{255, 255, 255, 255};

// What both renderers draw: quads and clip markers, as the game's lists hold them.
struct Item {
    Kind kind = Kind::Quad;
    Vertex v[4]{};
    int texture = -1;  // index into the textures, -1 for solid colour
    bool nearest = false;
    bool opaque = false;  // full alpha over an opaque texture: GL draws it without blending
    bool additive = false;
    float threshold = 0;  // StencilBegin
};

// Premultiplied test pictures: a soft disc, noise, an opaque pattern, an odd-sized one, a mask,
// a streak: a narrow band amid transparent texels, with texels at both edges of its last rows
// (where clamping at the edge reaches them), and noise in a frame of two transparent texels.
// Each knows where its zero texels are.
std::vector<SoftTexture> makeTextures() {
    std::mt19937 rng(7);
    const auto make = [](int w, int h, auto colour) {
        SoftTexture t{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4), {}};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = t.rgba.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
                colour(x, y, p);
                for (int k = 0; k < 3; ++k) p[k] = std::uint8_t((p[k] * p[3] + 127) / 255);
            }
        plat::findTexelSpans(t);
        return t;
    };
    std::vector<SoftTexture> t;
    t.push_back(make(64, 64, [](int x, int y, std::uint8_t* p) {
        const double d = std::hypot(x - 31.5, y - 31.5);
        p[0] = std::uint8_t(x * 4), p[1] = std::uint8_t(y * 4), p[2] = 200;
        p[3] = std::uint8_t(std::clamp(255.0 * (30 - d) / 6, 0.0, 255.0));
    }));
    t.push_back(make(96, 80, [&](int, int, std::uint8_t* p) {
        for (int k = 0; k < 4; ++k) p[k] = std::uint8_t(rng());
    }));
    t.push_back(make(128, 128, [](int x, int y, std::uint8_t* p) {
        p[0] = std::uint8_t(x * 2), p[1] = std::uint8_t(((x / 8 + y / 8) % 2) * 255), p[2] = std::uint8_t(y * 2), p[3] = 255;
    }));
    t.push_back(make(17, 13, [&](int, int, std::uint8_t* p) {
        for (int k = 0; k < 4; ++k) p[k] = std::uint8_t(rng());
    }));
    t.push_back(make(64, 64, [](int x, int y, std::uint8_t* p) {
        const double d = std::hypot(x - 31.5, y - 31.5);
        p[0] = p[1] = p[2] = 255;
        p[3] = std::uint8_t(std::clamp(255.0 * (28 - d) / 3, 0.0, 255.0));
    }));
    t.push_back(make(40, 48, [](int x, int y, std::uint8_t* p) {
        const bool band = y >= 4 && y < 44 && x >= 16 && x < 22, edges = y >= 44 && (x == 0 || x == 39);
        p[0] = 90, p[1] = 140, p[2] = 255;
        p[3] = band || edges ? std::uint8_t(120 + 20 * (x % 4)) : 0;
    }));
    t.push_back(make(24, 20, [&](int x, int y, std::uint8_t* p) {
        const bool inside = x >= 2 && x < 22 && y >= 2 && y < 18;
        for (int k = 0; k < 3; ++k) p[k] = std::uint8_t(rng());
        p[3] = inside && (x + y) % 7 != 0 ? std::uint8_t(40 + rng() % 216) : 0;
    }));
    return t;
}
constexpr int kOpaqueTexture = 2, kMaskTexture = 4, kStreakTexture = 5, kFramedTexture = 6;

// An axis-aligned quad over [x0, x1] × [y0, y1] showing [u0, u1] × [v0, v1] of the texture.
Item rect(float x0, float y0, float x1, float y1, eng::Color4 c, int texture, float u0 = 0, float u1 = 1, float v0 = 0,
          float v1 = 1) {
    Item it;
    it.texture = texture;
    it.v[0] = {x0, y0, u0, v1, c};
    it.v[1] = {x1, y0, u1, v1, c};
    it.v[2] = {x0, y1, u0, v0, c};
    it.v[3] = {x1, y1, u1, v0, c};
    return it;
}

Item rotated(float cx, float cy, float w, float h, float angle, eng::Color4 c, int texture) {
    Item it = rect(0, 0, 0, 0, c, texture);
    const float co = std::cos(angle), si = std::sin(angle);
    const float dx[4] = {-w / 2, w / 2, -w / 2, w / 2}, dy[4] = {-h / 2, -h / 2, h / 2, h / 2};
    for (int i = 0; i < 4; ++i) it.v[i].x = cx + dx[i] * co - dy[i] * si, it.v[i].y = cy + dx[i] * si + dy[i] * co;
    return it;
}

Item marker(Kind k, float threshold = 0) {
    Item it;
    it.kind = k;
    it.threshold = threshold;
    return it;
}

// A varied list: exact, scaled, rotated, mirrored, tinted, half-transparent, additive, opaque,
// solid and shaded quads, small and large.
std::vector<Item> randomList(const std::vector<SoftTexture>& tex, unsigned seed, int count) {
    std::mt19937 rng(seed);
    const auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const auto premul = [&]() {
        const auto a = std::uint8_t(pick(256));
        return eng::Color4{std::uint8_t(pick(a + 1)), std::uint8_t(pick(a + 1)), std::uint8_t(pick(a + 1)), a};
    };
    std::vector<Item> list;
    for (int i = 0; i < count; ++i) {
        const int t = pick(4);
        const float w = real(8, i % 7 == 0 ? 700 : 260), h = real(8, i % 7 == 0 ? 500 : 260);
        const float x = real(-100, kW), y = real(-100, kH);
        Item it;
        switch (i % 10) {
            case 0: {  // one texel a pixel, maybe mirrored
                const float px = float(pick(kW)), py = float(pick(kH));
                const float tw = float(tex[std::size_t(t)].width), th = float(tex[std::size_t(t)].height);
                const bool mu = pick(2), mv = pick(2);
                it = rect(px, py, px + tw, py + th, kWhite, t, mu ? 1.f : 0.f, mu ? 0.f : 1.f, mv ? 1.f : 0.f, mv ? 0.f : 1.f);
                it.nearest = true;
                it.opaque = t == kOpaqueTexture;
                break;
            }
            case 1: it = rect(x, y, x + w, y + h, kWhite, t); break;
            case 2: it = rotated(x, y, w, h, real(0, 6.3f), kWhite, t); break;
            case 3: it = rect(x + w, y, x, y + h, kWhite, t, 0.1f, 0.9f); break;  // mirrored
            case 4: it = rotated(x, y, w, h, real(0, 6.3f), premul(), t); break;
            case 5: it = rect(x, y, x + w, y + h, {128, 128, 128, 128}, t); break;
            case 6: it = rotated(x, y, w, h, real(0, 6.3f), premul(), t), it.additive = true; break;
            case 7: it = rect(x, y, x + w, y + h, kWhite, kOpaqueTexture), it.opaque = true; break;
            case 8: it = rotated(x, y, w, h, real(0, 6.3f), premul(), -1); break;
            default:
                it = rotated(x, y, w, h, real(0, 6.3f), kWhite, t);
                for (Vertex& v : it.v) v.color = premul();
                break;
        }
        list.push_back(it);
    }
    return list;
}

// A clip: a mask of two discs (texel alpha above one half), some quads inside, then it is taken away.
std::vector<Item> maskedList() {
    std::vector<Item> list;
    list.push_back(rect(0, 0, kW, kH, {20, 30, 40, 128}, -1));  // half see-through: what lies under it still counts
    list.push_back(marker(Kind::StencilBegin, 0.5f));
    list.push_back(rotated(300, 300, 400, 300, 0.3f, kWhite, kMaskTexture));
    list.push_back(rect(500, 100, 756, 356, kWhite, kMaskTexture));
    list.push_back(marker(Kind::StencilUse));
    list.push_back(rotated(400, 300, 700, 500, 0.2f, {200, 100, 50, 255}, 1));
    list.push_back(rect(100, 50, 900, 600, {60, 60, 60, 128}, 0));
    list.push_back(marker(Kind::StencilEnd));
    list.push_back(rect(250, 200, 650, 450, {0, 90, 0, 128}, -1));  // outside any clip again
    return list;
}

// Draws the items into the canvas within `clip`, from a cleared colour and stencil there.
void drawSoft(SoftCanvas& canvas, const std::vector<Item>& list, const std::vector<SoftTexture>& tex, const PixelRect& clip) {
    canvas.fill(clip, kClear);
    canvas.clearStencil(clip);
    struct Clip {
        float threshold;
        std::vector<const Item*> mask;
        bool inUse = false;
    };
    std::vector<Clip> clips;
    for (const Item& it : list) {
        if (it.kind == Kind::StencilBegin) {
            clips.push_back({it.threshold, {}});
            continue;
        }
        if (it.kind == Kind::StencilUse) {
            clips.back().inUse = true;
            continue;
        }
        const auto ref = std::uint8_t(clips.size());
        if (it.kind == Kind::StencilEnd) {
            for (const Item* m : clips.back().mask)
                canvas.drawQuad(m->v, m->texture < 0 ? nullptr : &tex[std::size_t(m->texture)], false, SoftBlend::Alpha,
                                {SoftStencil::Mode::Unmark, ref, clips.back().threshold}, clip);
            clips.pop_back();
            continue;
        }
        SoftStencil st;
        if (!clips.empty() && !clips.back().inUse) {
            st = {SoftStencil::Mode::Mark, std::uint8_t(ref - 1), clips.back().threshold};
            clips.back().mask.push_back(&it);
        } else if (!clips.empty()) {
            st = {SoftStencil::Mode::Use, ref, -1};
        }
        const SoftBlend blend = it.additive ? SoftBlend::Additive : it.opaque ? SoftBlend::Opaque : SoftBlend::Alpha;
        canvas.drawQuad(it.v, it.texture < 0 ? nullptr : &tex[std::size_t(it.texture)], it.nearest && st.mode != SoftStencil::Mode::Mark,
                        blend, st, clip);
    }
}

std::vector<std::uint8_t> pixels(const SoftCanvas& c) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < c.height(); ++y) out.insert(out.end(), c.row(y), c.row(y) + std::size_t(c.width()) * 4);
    return out;
}

// The same list drawn clipped to each tile of a grid of odd-sized tiles.
std::vector<std::uint8_t> drawnInTiles(const std::vector<Item>& list, const std::vector<SoftTexture>& tex, int tw, int th) {
    SoftCanvas c;
    c.resize(kW, kH);
    for (int y = 0; y < kH; y += th)
        for (int x = 0; x < kW; x += tw) drawSoft(c, list, tex, {x, y, x + tw, y + th});
    return pixels(c);
}

std::vector<std::uint8_t> drawnWhole(const std::vector<Item>& list, const std::vector<SoftTexture>& tex, bool generalOnly = false) {
    SoftCanvas c;
    c.resize(kW, kH);
    plat::SoftCanvasProbe::generalOnly(c, generalOnly);
    drawSoft(c, list, tex, {0, 0, kW, kH});
    return pixels(c);
}

TEST(SoftCanvas, ClippedPiecesGiveTheWholeDrawingBitForBit) {
    const auto tex = makeTextures();
    for (const unsigned seed : {1u, 2u}) {
        auto list = randomList(tex, seed, 80);
        const auto masked = maskedList();
        list.insert(list.end(), masked.begin(), masked.end());
        const auto whole = drawnWhole(list, tex);
        EXPECT_TRUE(drawnInTiles(list, tex, 37, 23) == whole) << "seed " << seed;
        EXPECT_TRUE(drawnInTiles(list, tex, 3, 641) == whole) << "seed " << seed;
    }
}

TEST(SoftCanvas, DisjointClipsDrawOnThreadsAtOnce) {
    // Bands of one canvas drawn at the same time give the whole drawing (and nothing for a
    // thread sanitizer to find).
    const auto tex = makeTextures();
    auto list = randomList(tex, 5, 60);
    const auto masked = maskedList();
    list.insert(list.end(), masked.begin(), masked.end());
    SoftCanvas c;
    c.resize(kW, kH);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] { drawSoft(c, list, tex, {0, kH * i / 4, kW, kH * (i + 1) / 4}); });
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(pixels(c) == drawnWhole(list, tex));
}

// The fast paths, with AVX2 where the processor has it and with SSE2 alone, give the general
// path's bytes.
void expectFastPathsMatch(const std::vector<Item>& list, const std::vector<SoftTexture>& tex) {
    const auto general = drawnWhole(list, tex, true);
    for (const bool avx2 : {true, false}) {
        plat::soft::allowAvx2(avx2);
        EXPECT_TRUE(drawnWhole(list, tex, false) == general) << (avx2 ? "with AVX2 where there" : "SSE2 alone");
    }
    plat::soft::allowAvx2(true);
}

TEST(SoftCanvas, FastPathsGiveTheBytesOfTheGeneralPath) {
    const auto tex = makeTextures();
    std::vector<Item> list;
    // Every case a fast path takes, as well as near misses: exact (mirrored, sub-rectangles,
    // Opaque and Alpha, tinted), scaled (stretched, squeezed, mirrored), uniform and white colour.
    for (int i = 0; i < 4; ++i) {
        const float x = 30.0f + 220.0f * float(i), y = 20.0f;
        const float w = float(tex[std::size_t(i)].width), h = float(tex[std::size_t(i)].height);
        for (const eng::Color4 c : {kWhite, eng::Color4{100, 50, 20, 128}}) {
            Item exact = rect(x, y, x + w, y + h, c, i), mirrored = rect(x + w, y + 150, x, y + 150 + h, c, i);
            Item part = rect(x, y + 300, x + w / 2, y + 300 + h / 2, c, i, 0.5f, 1.0f, 0.0f, 0.5f);
            Item stretched = rect(x + 0.3f, y + 420.7f, x + 2.5f * w, y + 430 + 1.7f * h, c, i);
            Item squeezed = rect(x + 0.5f, y + 200.25f, x + 0.6f * w, y + 200 + 0.4f * h, c, i, 1.0f, 0.0f);
            for (Item* it : {&exact, &mirrored, &part}) it->nearest = true;
            for (const SoftBlend blend : {SoftBlend::Opaque, SoftBlend::Alpha, SoftBlend::Additive})
                for (Item it : {exact, mirrored, part, stretched, squeezed}) {
                    it.opaque = blend == SoftBlend::Opaque;
                    it.additive = blend == SoftBlend::Additive;
                    list.push_back(it);
                    it.nearest = !it.nearest;
                    list.push_back(it);
                }
        }
    }
    // The streak, where spans leave out what samples only zeros: small turns either way, scaled,
    // mirrored, beyond its edges, tinted, additive, nearest.
    for (int i = 0; i < 24; ++i) {
        const float x = 40.0f + 37.0f * float(i), angle = 0.09f * float(i - 12);
        Item it = i % 3 == 0 ? rotated(x, 500, 26 + float(i), 30, angle, kWhite, kStreakTexture)
                  : i % 3 == 1 ? rect(x + 20, 560, x - 5, 630, {100, 50, 20, 128}, kStreakTexture, -0.3f, 1.4f, 1.2f, -0.2f)
                               : rotated(x, 420, 90, 70, angle * 3, {60, 60, 200, 200}, kStreakTexture);
        it.additive = i % 4 == 1;
        it.nearest = i % 5 == 2;
        list.push_back(it);
    }
    // Pictures with a transparent frame whose rows are found from the texels in use alone: drops
    // of rain (small, turned a little, tinted, at odd places, over the canvas's edges), and the
    // frame at its thinnest under strong magnification and minification.
    std::mt19937 rng(21);
    const auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int i = 0; i < 60; ++i) {
        const float size = i % 10 == 0 ? real(150, 400) : i % 10 == 1 ? real(2, 6) : real(10, 40);
        const float x = i % 6 == 0 ? real(-10, 10) : i % 6 == 1 ? real(kW - 10, kW + 10) : real(0, kW);
        const float y = i % 5 == 0 ? real(-10, 10) : i % 5 == 1 ? real(kH - 10, kH + 10) : real(0, kH);
        const eng::Color4 c = i % 3 == 0 ? kWhite : eng::Color4{190, 217, 255, 160};
        Item it = rotated(x, y, size * real(0.6f, 1.4f), size, i % 4 == 0 ? 0.0f : real(-0.3f, 0.3f) + (i % 7 == 0 ? 1.5708f : 0.0f), c,
                          kFramedTexture);
        if (i % 8 == 3) std::swap(it.v[0].u, it.v[1].u), std::swap(it.v[2].u, it.v[3].u);  // mirrored
        it.additive = i % 5 == 2;
        it.nearest = i % 9 == 4;
        list.push_back(it);
    }
    // Unscaled and slightly turned either way, as rocking signs: texels read as runs of rows, in
    // one row or two, up or down; near the edges and the last row and column they are not.
    for (int i = 0; i < 12; ++i) {
        const int t = i % 4;
        const float angle = (i % 2 ? -1.0f : 1.0f) * (0.004f + 0.011f * float(i)), x = 60.0f + 75.0f * float(i);
        Item it = rotated(x, 120.0f + 37.0f * float(i % 5), float(tex[std::size_t(t)].width), float(tex[std::size_t(t)].height), angle,
                          i % 3 ? kWhite : eng::Color4{100, 50, 20, 128}, t);
        it.additive = i % 4 == 3;
        list.push_back(it);
    }
    // Sprites at whole pixels, one texel to a pixel (drawn row by row as copies or blends): partly
    // off each edge of the canvas, with transparent rows and columns to leave out, and a part of
    // a picture that reaches its last row and column.
    for (const int t : {0, 3, kStreakTexture, kFramedTexture}) {
        const float w = float(tex[std::size_t(t)].width), h = float(tex[std::size_t(t)].height);
        const float places[][2] = {{-7, 100}, {kW - 9, 300}, {300, -5}, {500, kH - 3}, {610, 210}};
        for (const auto& at : places) {
            Item it = rect(at[0], at[1], at[0] + w, at[1] + h, t == 3 ? eng::Color4{100, 50, 20, 128} : kWhite, t);
            it.nearest = at[0] > 400;
            it.additive = t == kFramedTexture && at[1] > 200;
            list.push_back(it);
        }
        Item part = rect(700, 400, 700 + std::floor(w / 2), 400 + std::floor(h / 2), kWhite, t, 1 - std::floor(w / 2) / w, 1,
                         1 - std::floor(h / 2) / h, 1);
        list.push_back(part);
    }
    const auto random = randomList(tex, 3, 120);
    list.insert(list.end(), random.begin(), random.end());
    const auto masked = maskedList();
    list.insert(list.end(), masked.begin(), masked.end());
    expectFastPathsMatch(list, tex);
    EXPECT_TRUE(drawnInTiles(list, tex, 37, 23) == drawnWhole(list, tex));
}

TEST(SoftCanvas, ThinTexturesGiveTheBytesOfTheGeneralPath) {
    // One or two texels wide or tall: the fast paths read texels in pairs and must stay within
    // the texture while matching the general path at the last column and row.
    std::mt19937 rng(11);
    std::vector<SoftTexture> tex;
    for (const auto& [w, h] : {std::pair{1, 9}, {9, 1}, {1, 1}, {2, 2}, {2, 7}}) {
        // Exactly sized, so that a read past the end shows under the sanitizers.
        SoftTexture t{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4), {}};
        for (std::size_t i = 0; i < t.rgba.size(); i += 4) {
            t.rgba[i + 3] = i % 12 == 0 ? 0 : std::uint8_t(rng());  // some transparent
            for (std::size_t k = 0; k < 3; ++k) t.rgba[i + k] = std::uint8_t(rng() % (t.rgba[i + 3] + 1u));
        }
        plat::findTexelSpans(t);
        tex.push_back(std::move(t));
    }
    std::vector<Item> list;
    for (int i = 0; i < int(tex.size()); ++i) {
        const float x = 20.0f + 180.0f * float(i);
        for (const eng::Color4 c : {kWhite, eng::Color4{100, 50, 20, 128}}) {
            list.push_back(rect(x + 0.3f, 10.6f, x + 150.2f, 170.1f, c, i));                       // stretched
            list.push_back(rect(x + 150.2f, 200.6f, x + 0.3f, 360.1f, c, i, 0.2f, 1.3f, -0.4f, 1.1f));  // mirrored, beyond the edges
            list.push_back(rotated(x + 80.0f, 480.0f, 140.0f, 150.0f, 0.05f + float(i), c, i));
        }
    }
    for (Item& it : list) it.nearest = false;
    expectFastPathsMatch(list, tex);
}

TEST(SoftCanvas, NothingOutsideTheClipChanges) {
    const auto tex = makeTextures();
    auto list = randomList(tex, 4, 60);
    const auto masked = maskedList();
    list.insert(list.end(), masked.begin(), masked.end());
    SoftCanvas c;
    c.resize(kW, kH);
    c.fill({0, 0, kW, kH}, {1, 2, 3, 4});
    c.clearStencil({0, 0, kW, kH});
    const PixelRect clip{101, 77, 433, 380};
    drawSoft(c, list, tex, clip);
    const auto& stencil = plat::SoftCanvasProbe::stencil(c);
    long changed = 0, inside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::uint8_t* p = c.row(y) + std::size_t(x) * 4;
            const bool in = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
            const bool same = p[0] == 1 && p[1] == 2 && p[2] == 3 && p[3] == 4 && stencil[std::size_t(y) * kW + std::size_t(x)] == 0;
            (in ? inside : changed) += !same;
        }
    EXPECT_EQ(changed, 0);
    EXPECT_GT(inside, clip.area() / 2);  // it did draw
}

TEST(SoftCanvas, OddQuadsNeverWriteOutsideTheClip) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float huge = 1e30f, big = 1.5e6f;
    struct Case {
        const char* name;
        float x[4], y[4], u[4], v[4];
        bool draws;  // whether anything may be drawn inside the clip
    };
    const Case cases[] = {
        {"a point", {50, 50, 50, 50}, {50, 50, 50, 50}, {0, 1, 0, 1}, {1, 1, 0, 0}, false},
        {"a line", {10, 200, 10, 200}, {10, 10, 10, 10}, {0, 1, 0, 1}, {1, 1, 0, 0}, false},
        {"collinear corners", {0, 100, 200, 300}, {0, 100, 200, 300}, {0, 1, 0, 1}, {1, 1, 0, 0}, false},
        {"NaN corner", {10, nan, 10, 200}, {10, 10, 200, 200}, {0, 1, 0, 1}, {1, 1, 0, 0}, false},
        {"infinite corner", {10, 200, -inf, 200}, {10, 10, 200, 200}, {0, 1, 0, 1}, {1, 1, 0, 0}, false},
        {"huge corners", {-huge, huge, -huge, huge}, {-huge, -huge, huge, huge}, {0, 1, 0, 1}, {1, 1, 0, 0}, false},
        {"big but drawable", {-big, big, -big, big}, {-big, -big, big, big}, {0, 1, 0, 1}, {1, 1, 0, 0}, true},
        {"NaN texture coordinates", {10, 300, 10, 300}, {10, 10, 300, 300}, {nan, 1, 0, inf}, {1, nan, 0, 0}, true},
        {"huge texture coordinates", {10, 300, 10, 300}, {10, 10, 300, 300}, {-1e30f, 1e30f, 0, 1}, {1e30f, 1, -1e30f, 0}, true},
        {"a bow tie", {10, 300, 300, 10}, {10, 10, 300, 300}, {0, 1, 0, 1}, {1, 1, 0, 0}, true},
        {"a sliver", {10, 900, 10, 900}, {10, 10.001f, 10.002f, 10.003f}, {0, 1, 0, 1}, {1, 1, 0, 0}, true},
    };
    const auto tex = makeTextures();
    const PixelRect clips[] = {{20, 15, 250, 240}, {-50, -50, 5000, 5000}, {900, 600, 2000, 2000}};
    for (const Case& k : cases)
        for (const PixelRect& clip : clips)
            for (const SoftTexture* t : {static_cast<const SoftTexture*>(nullptr), &tex[1]})
                for (const bool nearest : {false, true}) {
                    SoftCanvas c;
                    c.resize(kW, kH);
                    c.fill({0, 0, kW, kH}, {1, 2, 3, 4});
                    Vertex v[4];
                    for (int i = 0; i < 4; ++i) v[i] = {k.x[i], k.y[i], k.u[i], k.v[i], {200, 100, 50, 255}};
                    c.drawQuad(v, t, nearest, SoftBlend::Alpha, {}, clip);
                    long outside = 0, inside = 0;
                    for (int y = 0; y < kH; ++y)
                        for (int x = 0; x < kW; ++x) {
                            const std::uint8_t* p = c.row(y) + std::size_t(x) * 4;
                            const bool same = p[0] == 1 && p[1] == 2 && p[2] == 3 && p[3] == 4;
                            const bool in = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
                            (in ? inside : outside) += !same;
                        }
                    EXPECT_EQ(outside, 0) << k.name;
                    if (!k.draws) {
                        EXPECT_EQ(inside, 0) << k.name;
                    }
                }
}

TEST(SoftCanvas, EdgeCentresBelongToOneTriangleAndOneQuad) {
    // Drawn additively with one unit each, so a centre drawn twice shows.
    const eng::Color4 one{1, 1, 1, 255};
    const auto canvas = [] {
        SoftCanvas c;
        c.resize(64, 64);
        c.fill({0, 0, 64, 64}, {0, 0, 0, 0});
        return c;
    };
    const auto value = [](const SoftCanvas& c, int x, int y) { return int(c.row(y)[x * 4]); };

    // A fan of triangles (quads with a repeated corner) around a point off the grid: centres
    // strictly inside the octagon get one, outside none.
    SoftCanvas fan = canvas();
    const float cx = 31.5f, cy = 32.5f;
    const float ring[8][2] = {{2.5f, 2}, {32.5f, 0.5f}, {62, 2}, {63, 32.5f}, {62, 62}, {31.5f, 63.5f}, {2, 62}, {0.5f, 32.5f}};
    for (int i = 0; i < 8; ++i) {
        const float* a = ring[i];
        const float* b = ring[(i + 1) % 8];
        const Vertex v[4] = {{cx, cy, 0, 0, one}, {a[0], a[1], 0, 0, one}, {b[0], b[1], 0, 0, one}, {b[0], b[1], 0, 0, one}};
        fan.drawQuad(v, nullptr, true, SoftBlend::Additive, {}, {0, 0, 64, 64});
    }
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float least = 1e9f;  // the least signed distance-like value to the edges, > 0 inside
            for (int i = 0; i < 8; ++i) {
                const float* a = ring[i];
                const float* b = ring[(i + 1) % 8];
                least = std::min(least, (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]));
            }
            if (least > 1e-3f) EXPECT_EQ(value(fan, x, y), 1) << x << ", " << y;
            else if (least < -1e-3f) EXPECT_EQ(value(fan, x, y), 0) << x << ", " << y;
            else EXPECT_LE(value(fan, x, y), 1) << x << ", " << y;
        }

    // A strip of squares whose edges and diagonals run through centres: left and top edges belong
    // to a quad, right and bottom ones do not.
    SoftCanvas strip = canvas();
    for (int i = 0; i < 6; ++i) {
        const float x0 = 10.5f + float(i) * 3, x1 = x0 + 3;
        const Vertex v[4] = {{x0, 40.5f, 0, 0, one}, {x1, 40.5f, 0, 0, one}, {x0, 43.5f, 0, 0, one}, {x1, 43.5f, 0, 0, one}};
        strip.drawQuad(v, nullptr, true, SoftBlend::Additive, {}, {0, 0, 64, 64});
    }
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) EXPECT_EQ(value(strip, x, y), x >= 10 && x <= 27 && y >= 41 && y <= 43 ? 1 : 0) << x << ", " << y;
}

TEST(SoftCanvas, BlendsAndStencilFollowTheirFormulas) {
    // One pixel, one texel: each blend and stencil mode by a table of exact values.
    const SoftTexture texel{1, 1, {100, 50, 0, 128}, {}};
    struct Case {
        SoftBlend blend;
        eng::Color4 colour, before, after;
    };
    const Case cases[] = {
        {SoftBlend::Opaque, kWhite, {9, 9, 9, 9}, {100, 50, 0, 128}},
        {SoftBlend::Alpha, kWhite, {200, 100, 60, 255}, {200, 100, 30, 255}},  // src + dst·127/255
        {SoftBlend::Alpha, {128, 128, 128, 128}, {200, 100, 60, 255}, {200, 100, 45, 255}},  // src halved
        {SoftBlend::Additive, kWhite, {200, 100, 60, 100}, {255, 150, 60, 178}},
    };
    for (const Case& k : cases) {
        SoftCanvas c;
        c.resize(1, 1);
        c.fill({0, 0, 1, 1}, k.before);
        const Vertex v[4] = {{0, 0, 0, 1, k.colour}, {1, 0, 1, 1, k.colour}, {0, 1, 0, 0, k.colour}, {1, 1, 1, 0, k.colour}};
        c.drawQuad(v, &texel, false, k.blend, {}, {0, 0, 1, 1});
        const std::uint8_t* p = c.row(0);
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{k.after.r, k.after.g, k.after.b, k.after.a}))
            << int(k.blend) << " over " << int(k.before.r);
    }
    // Mark counts texels above the threshold only, saturates and never draws colour; Unmark stops at 0.
    struct StencilCase {
        SoftStencil::Mode mode;
        std::uint8_t ref, before;
        float threshold;
        std::uint8_t after;
    };
    const StencilCase stencils[] = {
        {SoftStencil::Mode::Mark, 0, 0, 0.5f, 1},   {SoftStencil::Mode::Mark, 0, 0, 0.51f, 0}, {SoftStencil::Mode::Mark, 1, 0, -1, 0},
        {SoftStencil::Mode::Mark, 255, 255, -1, 255}, {SoftStencil::Mode::Unmark, 1, 1, 0.5f, 0}, {SoftStencil::Mode::Unmark, 0, 0, -1, 0},
        {SoftStencil::Mode::Unmark, 2, 1, -1, 1},
    };
    for (const StencilCase& k : stencils) {
        SoftCanvas c;
        c.resize(1, 1);
        c.fill({0, 0, 1, 1}, {7, 7, 7, 7});
        c.clearStencil({0, 0, 1, 1});
        const Vertex v[4] = {{0, 0, 0, 1, kWhite}, {1, 0, 1, 1, kWhite}, {0, 1, 0, 0, kWhite}, {1, 1, 1, 0, kWhite}};
        for (int i = 0; i < k.before; ++i) c.drawQuad(v, nullptr, true, SoftBlend::Alpha, {SoftStencil::Mode::Mark, std::uint8_t(i), -1}, {0, 0, 1, 1});
        c.drawQuad(v, &texel, true, SoftBlend::Alpha, {k.mode, k.ref, k.threshold}, {0, 0, 1, 1});
        EXPECT_EQ(plat::SoftCanvasProbe::stencil(c)[0], k.after) << int(k.mode) << " ref " << int(k.ref) << " at " << k.threshold;
        EXPECT_EQ(c.row(0)[0], 7);
        // Use draws only where the stencil equals its reference.
        c.drawQuad(v, nullptr, true, SoftBlend::Opaque, {SoftStencil::Mode::Use, k.after, -1}, {0, 0, 1, 1});
        EXPECT_EQ(c.row(0)[0], 255);
        c.fill({0, 0, 1, 1}, {7, 7, 7, 7});
        c.drawQuad(v, nullptr, true, SoftBlend::Opaque, {SoftStencil::Mode::Use, std::uint8_t(k.after + 1), -1}, {0, 0, 1, 1});
        EXPECT_EQ(c.row(0)[0], 7);
    }
}

// Against the GL renderer in a hidden window, the frame read back from its back buffer.
class SoftAgainstGl : public ::testing::Test {
protected:
    void SetUp() override {
        plat::WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.hidden = true;
        std::string why;
        window = plat::GameWindow::open(o, &why);
        if (!window) GTEST_SKIP() << "no window: " << why;
        int w = 0, h = 0;
        window->drawableSize(w, h);
        if (w != kW || h != kH) GTEST_SKIP() << "the window is " << w << " x " << h;
        renderer = std::make_unique<plat::GlRenderer>();
        ASSERT_TRUE(renderer->init(&why)) << why;
        renderer->setTarget(plat::GlRenderer::Target::BackBuffer);
        renderer->setFullRedraw(true);
        renderer->setDesignSize({float(kW), float(kH)});
        renderer->setClearColor(kClear);
        for (const SoftTexture& t : textures) {
            plat::Picture p;
            p.width = t.width, p.height = t.height, p.rgba = t.rgba;
            handles.push_back(plat::uploadTexture(p));
        }
    }
    void TearDown() override {
        for (const std::uint32_t t : handles) plat::releaseTexture(t);
        renderer.reset();
        window.reset();
    }

    // The GL frame, bottom row first like the canvas.
    std::vector<std::uint8_t> drawGl(const std::vector<Item>& items) {
        eng::DrawList list;
        for (const Item& it : items) {
            if (it.kind != Kind::Quad) {
                list.addMarker(it.kind, it.threshold);
                continue;
            }
            list.addQuad(it.texture < 0 ? 0 : handles[std::size_t(it.texture)], it.additive ? eng::BlendMode::Additive : eng::BlendMode::Alpha, it.v);
        }
        renderer->render(list, kW, kH);
        std::vector<std::uint8_t> out(std::size_t(kW) * kH * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    // Pixels where a channel differs by more than 2 must be few (coverage on quad edges).
    void expectClose(const std::vector<Item>& items, double share) {
        const auto gl = drawGl(items);
        const auto soft = drawnWhole(items, textures);
        long off = 0, worstAt = -1;
        int worst = 0;
        for (std::size_t i = 0; i < gl.size(); i += 4) {
            int d = 0;
            for (std::size_t k = 0; k < 4; ++k) d = std::max(d, std::abs(int(gl[i + k]) - int(soft[i + k])));
            off += d > 2;
            if (d > worst) worst = d, worstAt = long(i / 4);
        }
        const double got = double(off) / double(kW * kH);
        if (worstAt >= 0) {
            const auto at = std::size_t(worstAt) * 4;
            std::printf("%ld pixels (%.3f %%) off by more than 2; worst %d at (%ld, %ld): GL %d %d %d %d, canvas %d %d %d %d\n", off,
                        got * 100, worst, worstAt % kW, worstAt / kW, gl[at], gl[at + 1], gl[at + 2], gl[at + 3], soft[at], soft[at + 1],
                        soft[at + 2], soft[at + 3]);
        }
        EXPECT_LE(got, share);
    }

    std::vector<SoftTexture> textures = makeTextures();
    std::unique_ptr<plat::GameWindow> window;
    std::unique_ptr<plat::GlRenderer> renderer;
    std::vector<std::uint32_t> handles;
};

TEST_F(SoftAgainstGl, AVariedListLooksTheSame) {
    for (const unsigned seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        expectClose(randomList(textures, seed, 100), 0.005);
    }
}

TEST_F(SoftAgainstGl, AMaskedDrawLooksTheSame) { expectClose(maskedList(), 0.005); }

}  // namespace
