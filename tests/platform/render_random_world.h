#pragma once
// A small random world of quads for the damage-tracking tests: rotated, tinted, half-transparent,
// added and clipped quads, and the changes a scene makes to them from frame to frame.
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "engine/render/DrawList.h"
#include "render_support.h"

namespace render_test {

// A small world of quads that changes a little each step, drawn into a list.
struct Item {
    float x, y, w, h, angle;
    int texture;  // index into the fixture's textures, -1 for a solid colour
    Rgba colour;
    eng::BlendMode blend;
    int clip;  // >= 0: drawn inside a clip whose mask is this item index's rectangle, halved
};

// The world's pictures (straight alpha), with what damage tracking looks at: opaque,
// transparent margins (the second, also the clip mask), soft alpha.
inline std::vector<plat::Picture> worldPictures() {
    return {makePicture(16, 16, [](int x, int y) { return Rgba{std::uint8_t(x * 16), std::uint8_t(y * 16), 90, 255}; }),
            makePicture(20, 12,
                        [](int x, int y) {
                            const bool inside = x >= 6 && x < 14 && y >= 3 && y < 9;
                            return inside ? Rgba{240, 200, 20, 255} : Rgba{0, 0, 0, 0};
                        }),
            makePicture(8, 8, [](int x, int y) { return Rgba{30, 200, 240, std::uint8_t(20 + 28 * ((x + y) % 8))}; })};
}

// Draws the world into the list; `pictures` are the textures items name (the second one is the
// clip mask: transparent margins around an opaque middle).
inline void drawWorld(eng::DrawList& list, const std::vector<Item>& items, const std::vector<std::uint32_t>& pictures) {
    list.clear();
    for (const Item& it : items) {
        if (it.clip >= 0) {
            list.addMarker(eng::DrawCommand::Kind::StencilBegin, 0.1f);
            const Item& m = items[std::size_t(it.clip) % items.size()];
            quad(list, m.x, m.y, m.x + m.w / 2, m.y + m.h / 2, Rgba{255, 0, 0, 255}, pictures[1]);
            list.addMarker(eng::DrawCommand::Kind::StencilUse);
        }
        const std::uint32_t tex = it.texture < 0 ? 0 : pictures[std::size_t(it.texture)];
        const float c = std::cos(it.angle), s = std::sin(it.angle), hw = it.w / 2, hh = it.h / 2;
        const float cx = it.x + hw, cy = it.y + hh;
        const float corner[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        const float a = it.colour.a / 255.0f;
        const eng::Color4 col{std::uint8_t(it.colour.r * a), std::uint8_t(it.colour.g * a), std::uint8_t(it.colour.b * a), it.colour.a};
        eng::Vertex v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = {cx + corner[k][0] * c - corner[k][1] * s, cy + corner[k][0] * s + corner[k][1] * c, uv[k][0], uv[k][1], col};
        list.addQuad(tex, it.blend, v);
        if (it.clip >= 0) list.addMarker(eng::DrawCommand::Kind::StencilEnd);
    }
}

inline Item randomItem(std::mt19937& rng) {
    std::uniform_real_distribution<float> x(-60, 960), y(-60, 640), size(4, 300), unit(0, 1);
    Item it{};
    it.x = x(rng), it.y = y(rng), it.w = size(rng), it.h = size(rng);
    it.angle = unit(rng) < 0.7f ? 0.0f : unit(rng) * 6.28f;
    it.texture = static_cast<int>(rng() % 4) - 1;
    const std::uint8_t alphas[] = {255, 255, 0, 128, 40};
    it.colour = {std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()), alphas[rng() % 5]};
    it.blend = rng() % 6 == 0 ? eng::BlendMode::Additive : eng::BlendMode::Alpha;
    it.clip = rng() % 8 == 0 ? static_cast<int>(rng() % 40) : -1;
    return it;
}

// One random change of the kind a scene makes from frame to frame.
inline void mutate(std::vector<Item>& items, std::mt19937& rng) {
    std::uniform_real_distribution<float> step(-12, 12);
    Item& it = items[rng() % items.size()];
    switch (rng() % 9) {
        case 0: it.x += step(rng), it.y += step(rng); break;
        case 1: it.angle += 0.05f; break;
        case 2: it.colour.a = std::uint8_t(rng()); break;
        case 3: it.colour.r = std::uint8_t(rng()); break;
        case 4: it.texture = static_cast<int>(rng() % 4) - 1; break;
        case 5: std::swap(it, items[rng() % items.size()]); break;
        case 6: items.insert(items.begin() + static_cast<std::ptrdiff_t>(rng() % items.size()), randomItem(rng)); break;
        case 7: if (items.size() > 2) items.erase(items.begin() + static_cast<std::ptrdiff_t>(rng() % items.size())); break;
        case 8: it.clip = it.clip >= 0 ? -1 : static_cast<int>(rng() % 40); break;
    }
}

// 90 frames of a random world changing one to three items at a time (with a frame of no change
// every tenth, and new pixels for the third texture at frame 60: `repaint` replaces it); each
// frame is drawn into a list and handed to `frame`.
inline void playRandomWorld(std::vector<std::uint32_t>& pictures, const std::function<std::uint32_t(std::uint32_t)>& repaint,
                            const std::function<void(const eng::DrawList&, int)>& frame) {
    std::mt19937 rng(15);
    std::vector<Item> items;
    for (int i = 0; i < 40; ++i) items.push_back(randomItem(rng));
    eng::DrawList list;
    for (int f = 0; f < 90; ++f) {
        const int changes = f % 10 == 9 ? 0 : 1 + static_cast<int>(rng() % 3);
        for (int c = 0; c < changes; ++c) mutate(items, rng);
        if (f == 60) pictures[2] = repaint(pictures[2]);
        drawWorld(list, items, pictures);
        frame(list, f);
    }
}

// The third texture's new pixels for playRandomWorld (straight alpha).
inline plat::Picture repaintedPicture() {
    return makePicture(8, 8, [](int x, int) { return Rgba{250, 20, 20, std::uint8_t(255 - 30 * x)}; });
}

// Three pictures that stay, an animation over two of them, and an opaque quad over the third,
// for the backdrop tests: backdropStep() makes frame `frame`'s change.
inline std::vector<Item> backdropWorld() {
    const Rgba white{255, 255, 255, 255};
    return {{0, 0, 960, 640, 0, 0, {0, 0, 255, 255}, eng::BlendMode::Alpha, -1},
            {200, 150, 300, 200, 0, 2, {255, 255, 255, 200}, eng::BlendMode::Alpha, -1},
            {600, 300, 80, 60, 0, -1, {0, 255, 0, 255}, eng::BlendMode::Alpha, -1},
            {100, 160, 40, 40, 0.3f, 1, white, eng::BlendMode::Alpha, -1},
            {590, 290, 100, 80, 0, -1, {255, 0, 0, 255}, eng::BlendMode::Alpha, -1}};
}
inline void backdropStep(std::vector<Item>& items, int frame) {
    items[3].x += 7;  // the animation, over two of the three pictures that stay
    if (frame == 20) items[4].x += 150;  // the opaque quad over the green one goes away
    // A frame that changes over most of the window is drawn whole, on a copy of the backdrop.
    if (frame == 25) items.push_back({0, 0, 900, 600, 0, -1, {40, 40, 40, 120}, eng::BlendMode::Alpha, -1});
    if (frame == 26) items.pop_back();
    if (frame == 30) items[1].colour.a = 90;  // a picture of the backdrop changes
}

}  // namespace render_test
