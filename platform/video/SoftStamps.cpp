#include "platform/video/SoftStamps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

bool sameColour(const eng::Color4& a, const eng::Color4& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Whether the texels in use lie two texels or more inside the texture's edges: then the quad's
// edges cross only transparent texels, and moving its corners by a fraction of a pixel changes
// its pixels by no more than it changes their samples.
bool framed(const SoftTexture& t) {
    const TexelsInUse& in = t.inUse;
    return !in.rows.empty() && in.columns.first >= 2 && in.columns.end <= t.width - 2 && in.rowRange.first >= 2 &&
           in.rowRange.end <= t.height - 2;
}

// The quad's corners from (ox, oy) in 1/kGrid pixel, where it qualifies (see SoftStamps).
bool keyOf(const eng::DrawCommand& c, int& ox, int& oy, std::int32_t (&key)[8]) {
    const eng::Vertex* v = c.v;
    static constexpr float kUv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int k = 0; k < 4; ++k)
        if (v[k].u != kUv[k][0] || v[k].v != kUv[k][1] || !sameColour(v[k].color, v[0].color)) return false;
    if (v[0].x == v[1].x || v[0].y == v[1].y) return false;  // upright: drawn as it is, as cheaply
    float x0 = v[0].x, x1 = x0, y0 = v[0].y, y1 = y0;
    for (int k = 1; k < 4; ++k) x0 = std::min(x0, v[k].x), x1 = std::max(x1, v[k].x), y0 = std::min(y0, v[k].y), y1 = std::max(y1, v[k].y);
    // Also false for corners that are not finite.
    if (!(x1 - x0 <= SoftStamps::kMaxSide && y1 - y0 <= SoftStamps::kMaxSide && std::abs(x0) < 1e6f && std::abs(y0) < 1e6f)) return false;
    const float cx = (v[0].x + v[3].x) / 2, cy = (v[0].y + v[3].y) / 2;
    constexpr float kOnGrid = 1.0f / (2 * SoftStamps::kGrid);
    if (std::abs(cx - std::round(cx)) > kOnGrid || std::abs(cy - std::round(cy)) > kOnGrid) return false;
    ox = static_cast<int>(std::floor(x0)) - 1;
    oy = static_cast<int>(std::floor(y0)) - 1;
    for (int k = 0; k < 4; ++k) {
        key[2 * k] = static_cast<std::int32_t>(std::lround((double(v[k].x) - ox) * SoftStamps::kGrid));
        key[2 * k + 1] = static_cast<std::int32_t>(std::lround((double(v[k].y) - oy) * SoftStamps::kGrid));
    }
    return true;
}

// The picture of a quad with these corners (from its lower left corner), white and opaque: the
// texture's samples themselves, transparent where the quad does not reach.
SoftTexture stampOf(const std::int32_t (&key)[8], const SoftTexture& texture, bool blueFirst) {
    int right = 0, top = 0;
    for (int k = 0; k < 4; ++k) right = std::max(right, key[2 * k]), top = std::max(top, key[2 * k + 1]);
    const int width = (right + SoftStamps::kGrid - 1) / SoftStamps::kGrid + 1, height = (top + SoftStamps::kGrid - 1) / SoftStamps::kGrid + 1;
    SoftCanvas canvas;
    canvas.resize(width, height);
    canvas.setBlueFirst(blueFirst);
    canvas.fill({0, 0, width, height}, {0, 0, 0, 0});
    static constexpr float kUv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    eng::Vertex local[4];
    for (int k = 0; k < 4; ++k)
        local[k] = {float(key[2 * k]) / SoftStamps::kGrid, float(key[2 * k + 1]) / SoftStamps::kGrid, kUv[k][0], kUv[k][1], {255, 255, 255, 255}};
    canvas.drawQuad(local, &texture, false, SoftBlend::Opaque, {}, {0, 0, width, height});
    SoftTexture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4), {}};
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y) std::memcpy(picture.rgba.data() + std::size_t(y) * row, canvas.row(height - 1 - y), row);
    findTexelSpans(picture);
    return picture;
}

std::uint64_t hashOf(std::uint32_t texture, std::uint64_t serial, const std::int32_t (&key)[8]) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(texture);
    mix(serial);
    for (const std::int32_t k : key) mix(std::uint32_t(k));
    return h;
}

}  // namespace

void SoftStamps::clear() {
    stamps_.clear();
    byKey_.clear();
    uses_.clear();
}

void SoftStamps::plan(const std::vector<eng::DrawCommand>& list, const std::vector<const SoftTexture*>& textures,
                      const std::vector<std::uint64_t>& serials, bool blueFirst) {
    if (blueFirst != blueFirst_) clear(), blueFirst_ = blueFirst;
    // Those the last frame did not use go first, when there are too many.
    if (stamps_.size() > kMaxStamps) {
        std::erase_if(stamps_, [this](const std::unique_ptr<Stamp>& s) { return s->usedIn < frame_; });
        byKey_.clear();
        for (const std::unique_ptr<Stamp>& s : stamps_) byKey_.emplace(hashOf(s->texture, s->serial, s->key), s.get());
    }
    ++frame_;
    uses_.assign(list.size(), Use{});
    int depth = 0;  // clips open: quads inside them are drawn as they are
    for (std::size_t i = 0; i < list.size(); ++i) {
        const eng::DrawCommand& c = list[i];
        if (c.kind == eng::DrawCommand::Kind::StencilBegin) ++depth;
        if (c.kind == eng::DrawCommand::Kind::StencilEnd) depth = std::max(0, depth - 1);
        const SoftTexture* texture = i < textures.size() ? textures[i] : nullptr;
        if (c.kind != eng::DrawCommand::Kind::Quad || depth > 0 || !texture || !framed(*texture)) continue;
        int ox = 0, oy = 0;
        std::int32_t key[8];
        if (!keyOf(c, ox, oy, key)) continue;
        const std::uint64_t serial = i < serials.size() ? serials[i] : 0, hash = hashOf(c.texture, serial, key);
        Stamp* found = nullptr;
        for (auto [at, end] = byKey_.equal_range(hash); at != end && !found; ++at)
            if (at->second->texture == c.texture && at->second->serial == serial && std::memcmp(at->second->key, key, sizeof key) == 0)
                found = at->second;
        if (!found) {
            auto made = std::make_unique<Stamp>();
            made->picture = stampOf(key, *texture, blueFirst_);
            made->texture = c.texture;
            made->serial = serial;
            std::memcpy(made->key, key, sizeof key);
            found = made.get();
            byKey_.emplace(hash, found);
            stamps_.push_back(std::move(made));
        }
        Stamp& s = *found;
        s.usedIn = frame_;
        Use& u = uses_[i];
        u.stamp = &s;
        const float x0 = float(ox), y0 = float(oy), x1 = float(ox + s.picture.width), y1 = float(oy + s.picture.height);
        const eng::Color4 colour = c.v[0].color;
        u.at[0] = {x0, y0, 0, 1, colour}, u.at[1] = {x1, y0, 1, 1, colour}, u.at[2] = {x0, y1, 0, 0, colour}, u.at[3] = {x1, y1, 1, 0, colour};
    }
}

}  // namespace plat
