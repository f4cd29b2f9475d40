#include "platform/video/DamageTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

// Rectangles whose union is at most this many pixels larger than the two are merged.
constexpr long kMergeSlack = 1024;
// Lists that differ in length are aligned (longest common subsequence) up to this many cells.
constexpr std::size_t kMaxAlignCells = 65536;

bool fullAlpha(const eng::DrawCommand& c) {
    for (const eng::Vertex& v : c.v)
        if (v.color.a != 255) return false;
    return true;
}


// Whether the quad shows its texels one to one on the pixel grid (axis-aligned, unscaled, texel
// edges on pixel edges, mirroring allowed): then nearest sampling gives the picture that linear
// filtering gives, for far less work in a software rasteriser.
bool texelExact(const eng::DrawCommand& c, const TextureFacts& f, float sx, float sy) {
    const eng::Vertex* v = c.v;
    if (v[0].y != v[1].y || v[2].y != v[3].y || v[0].x != v[2].x || v[1].x != v[3].x) return false;
    if (v[0].v != v[1].v || v[2].v != v[3].v || v[0].u != v[2].u || v[1].u != v[3].u) return false;
    const auto exact = [](float p0, float p1, float t0, float t1) {
        const float dp = p1 - p0, dt = t1 - t0;
        if (!(std::abs(dp) > 0.5f) || std::abs(std::abs(dt) - std::abs(dp)) > 1e-3f) return false;
        // Texel edges fall where p0 - sign * t0 plus a whole number is.
        const float offset = p0 - (dt * dp > 0 ? t0 : -t0);
        return std::abs(offset - std::round(offset)) <= 1e-3f;
    };
    const float w = static_cast<float>(f.width), h = static_cast<float>(f.height);
    return exact(v[0].x * sx, v[1].x * sx, v[0].u * w, v[1].u * w) && exact(v[0].y * sy, v[2].y * sy, v[0].v * h, v[2].v * h);
}

}  // namespace

bool sameCommand(const eng::DrawCommand& a, const eng::DrawCommand& b) {
    return a.kind == b.kind && a.blend == b.blend && a.texture == b.texture && a.alphaThreshold == b.alphaThreshold &&
           std::memcmp(a.v, b.v, sizeof a.v) == 0;
}

bool intersects(const PixelRect& a, const PixelRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 && inner.y1 <= outer.y1;
}

bool transparent(const eng::DrawCommand& c) {
    for (const eng::Vertex& v : c.v)
        if (v.color.r || v.color.g || v.color.b || v.color.a) return false;
    return true;
}

PixelRect pixelsInside(const eng::DrawCommand& c) { return innerRect(c, 1, 1); }

PixelRect innerRect(const eng::DrawCommand& c, float sx, float sy) {
    const eng::Vertex* v = c.v;
    if (v[0].y != v[1].y || v[2].y != v[3].y || v[0].x != v[2].x || v[1].x != v[3].x) return {};
    const float x0 = std::min(v[0].x, v[1].x) * sx, x1 = std::max(v[0].x, v[1].x) * sx;
    const float y0 = std::min(v[0].y, v[2].y) * sy, y1 = std::max(v[0].y, v[2].y) * sy;
    if (!(x0 > -1e6f && x1 < 1e6f && y0 > -1e6f && y1 < 1e6f)) return {};
    return {static_cast<int>(std::ceil(x0)), static_cast<int>(std::ceil(y0)), static_cast<int>(std::floor(x1)),
            static_cast<int>(std::floor(y1))};
}

bool DrawnWith::sameView(const DrawnWith& o) const {
    return width == o.width && height == o.height && design.width == o.design.width && design.height == o.design.height &&
           std::memcmp(&clear, &o.clear, sizeof clear) == 0;
}

DrawnWith DamageTracker::drawnWithNow() const {
    return {viewWidth_, viewHeight_, design_, clear_, textureSerial()};
}

bool DamageTracker::begin(const std::vector<eng::DrawCommand>& commands, int viewWidth, int viewHeight, eng::Size design,
                          eng::Color4 clear, bool kept) {
    viewWidth_ = viewWidth;
    viewHeight_ = viewHeight;
    design_ = design;
    clear_ = clear;
    facts_ = nullptr;  // uploads since the last frame may have moved the facts
    boxes_.resize(commands.size());
    bool markAll = false;  // a mask whose threshold is below zero marks even transparent texels
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const eng::DrawCommand& c = commands[i];
        if (c.kind == eng::DrawCommand::Kind::StencilBegin) markAll = c.alphaThreshold < 0;
        else if (c.kind != eng::DrawCommand::Kind::Quad) markAll = false;
        boxes_[i] = boxOf(c, !markAll);
    }
    damage_.clear();
    damageAreas_.clear();
    damageTotal_ = 0;
    firstChange_ = 0;
    if (!kept) return false;
    const std::size_t common = std::min(commands.size(), previous_.size());
    while (firstChange_ < common && sameCommand(commands[firstChange_], previous_[firstChange_])) ++firstChange_;
    const DrawnWith now = drawnWithNow();
    const bool full = invalid_ || !now.sameView(previousDrawn_) || !findDamage(commands);
    previous_ = commands;
    previousBoxes_ = boxes_;
    previousDrawn_ = now;
    invalid_ = false;
    return !full;
}

std::size_t DamageTracker::coveredFrom(const std::vector<eng::DrawCommand>& list, const PixelRect& area) const {
    std::size_t start = list.size();
    while (start > 0 && !contains(covers_[start - 1], area)) --start;
    return start > 0 ? start - 1 : list.size();
}

PixelRect DamageTracker::boxOf(const eng::DrawCommand& c, bool visibleOnly) {
    if (c.kind != eng::DrawCommand::Kind::Quad) return {};
    const eng::Vertex* v = c.v;
    float x0 = v[0].x, x1 = x0, y0 = v[0].y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    // Where the texture has transparent margins, only its visible part counts: for a
    // parallelogram the texture coordinates map to positions affinely.
    if (const TextureFacts* f = c.texture && visibleOnly ? factsOf(c.texture) : nullptr;
        f && f->width > 0 && f->height > 0 && (f->x0 > 0 || f->y0 > 0 || f->x1 < f->width || f->y1 < f->height)) {
        const float du1 = v[1].u - v[0].u, dv1 = v[1].v - v[0].v, du2 = v[2].u - v[0].u, dv2 = v[2].v - v[0].v;
        const float det = du1 * dv2 - du2 * dv1;
        const bool parallelogram = v[3].x == v[1].x + v[2].x - v[0].x && v[3].y == v[1].y + v[2].y - v[0].y &&
                                   v[3].u == v[1].u + v[2].u - v[0].u && v[3].v == v[1].v + v[2].v - v[0].v;
        if (f->x1 <= f->x0 || f->y1 <= f->y0) {
            return {};  // nothing visible at all
        } else if (parallelogram && std::abs(det) > 1e-12f) {
            // One texel more on each side for linear filtering.
            const float cu0 = static_cast<float>(f->x0 - 1) / static_cast<float>(f->width);
            const float cu1 = static_cast<float>(f->x1 + 1) / static_cast<float>(f->width);
            const float cv0 = static_cast<float>(f->y0 - 1) / static_cast<float>(f->height);
            const float cv1 = static_cast<float>(f->y1 + 1) / static_cast<float>(f->height);
            const auto at = [&](float u, float t, float& x, float& y) {
                const float a = ((u - v[0].u) * dv2 - (t - v[0].v) * du2) / det;
                const float b = ((t - v[0].v) * du1 - (u - v[0].u) * dv1) / det;
                x = v[0].x + a * (v[1].x - v[0].x) + b * (v[2].x - v[0].x);
                y = v[0].y + a * (v[1].y - v[0].y) + b * (v[2].y - v[0].y);
            };
            float cx0 = 0, cy0 = 0;
            at(cu0, cv0, cx0, cy0);
            float cx1 = cx0, cy1 = cy0;
            const float corners[3][2] = {{cu1, cv0}, {cu0, cv1}, {cu1, cv1}};
            for (const auto& k : corners) {
                float x = 0, y = 0;
                at(k[0], k[1], x, y);
                cx0 = std::min(cx0, x), cx1 = std::max(cx1, x);
                cy0 = std::min(cy0, y), cy1 = std::max(cy1, y);
            }
            x0 = std::max(x0, cx0), x1 = std::min(x1, cx1);
            y0 = std::max(y0, cy0), y1 = std::min(y1, cy1);
            if (!(x0 <= x1 && y0 <= y1)) return {};
        }
    }
    const float sx = static_cast<float>(viewWidth_) / design_.width, sy = static_cast<float>(viewHeight_) / design_.height;
    // One pixel more on each side: rounding of the rasteriser and of linear filtering.
    const auto clampX = [&](float x) { return static_cast<int>(std::clamp(x, 0.0f, static_cast<float>(viewWidth_))); };
    const auto clampY = [&](float y) { return static_cast<int>(std::clamp(y, 0.0f, static_cast<float>(viewHeight_))); };
    const float bx0 = std::floor(x0 * sx) - 1, bx1 = std::ceil(x1 * sx) + 1;
    const float by0 = std::floor(y0 * sy) - 1, by1 = std::ceil(y1 * sy) + 1;
    // NaN corners fail every comparison: such a quad is taken to cover everything.
    if (!(bx0 <= bx1 && by0 <= by1)) return {0, 0, viewWidth_, viewHeight_};
    return {clampX(bx0), clampY(by0), clampX(bx1), clampY(by1)};
}

const TextureFacts* DamageTracker::factsOf(std::uint32_t texture) {
    if (texture != factsHandle_ || !facts_) {
        factsHandle_ = texture;
        facts_ = textureFacts(texture);
    }
    return facts_;
}

bool DamageTracker::addDamage(const PixelRect& r) {
    if (r.empty()) return true;
    // Rectangles here are never empty: a union's area is a plain product.
    const auto areaOf = [](const PixelRect& u) { return long(u.x1 - u.x0) * long(u.y1 - u.y0); };
    PixelRect next = r;
    long nextArea = r.area();
    // Fold in every rectangle whose union with it is hardly larger than the two, repeatedly, as
    // the union grows. Rectangles that merely overlap stay apart (each pass redraws its rectangle
    // from scratch, so an overlap drawn twice comes out the same): many small changes spread over
    // the screen, like falling drops, would otherwise chain into one rectangle over all of them.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < damage_.size(); ++i) {
            const PixelRect u = unite(damage_[i], next);
            const long area = areaOf(u);
            if (area <= damageAreas_[i] + nextArea + kMergeSlack) {
                next = u, nextArea = area;
                damageTotal_ -= damageAreas_[i];
                damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(i));
                damageAreas_.erase(damageAreas_.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    if (damage_.size() < maxRects_) {
        damage_.push_back(next);
        damageAreas_.push_back(nextArea);
        damageTotal_ += nextArea;
    } else {
        // No room: it joins the rectangle it makes grow the least.
        std::size_t best = 0;
        long least = -1;
        PixelRect joined;
        for (std::size_t i = 0; i < damage_.size(); ++i) {
            const PixelRect u = unite(damage_[i], next);
            const long growth = areaOf(u) - damageAreas_[i];
            if (least < 0 || growth < least) least = growth, best = i, joined = u;
        }
        damage_[best] = joined;
        damageAreas_[best] += least;
        damageTotal_ += least;
    }
    return static_cast<double>(damageTotal_) <= fullShare_ * static_cast<double>(viewWidth_) * static_cast<double>(viewHeight_);
}

// Collects into damage_ the rectangles where the list differs from the one drawn last; false when
// the frame is better drawn whole (a change of clipping markers, or too large a change).
//
// A pixel's colour follows from the commands that touch it, in order, and the markers. Commands
// are matched between the two lists in order; wherever an unmatched quad (or a matched one whose
// texture got new pixels) touches, the pixel is redrawn; elsewhere the same commands touch it in
// the same order, so it keeps its colour.
bool DamageTracker::findDamage(const std::vector<eng::DrawCommand>& now) {
    const std::vector<eng::DrawCommand>& was = previous_;
    using Kind = eng::DrawCommand::Kind;
    const std::size_t n = now.size(), m = was.size();
    const auto unmatchedOld = [&](std::size_t i) { return was[i].kind == Kind::Quad && addDamage(previousBoxes_[i]); };
    const auto unmatchedNew = [&](std::size_t i) { return now[i].kind == Kind::Quad && addDamage(boxes_[i]); };
    // A quad that moved a little (a falling drop): its old and new places as one rectangle, where
    // that is hardly larger than the two.
    const auto moved = [&](std::size_t i) {
        if (was[i].kind != Kind::Quad || now[i].kind != Kind::Quad) return false;
        const PixelRect& a = previousBoxes_[i];
        const PixelRect& b = boxes_[i];
        if (!a.empty() && !b.empty()) {
            const PixelRect u = unite(a, b);
            if (u.area() <= a.area() + b.area() + kMergeSlack) return addDamage(u);
        }
        return addDamage(a) && addDamage(b);
    };
    if (n == m) {
        for (std::size_t i = 0; i < n; ++i)
            if (!sameCommand(now[i], was[i]) && !moved(i)) return false;
    } else {
        std::size_t first = 0;
        while (first < n && first < m && sameCommand(now[first], was[first])) ++first;
        std::size_t tail = 0;
        while (tail < n - first && tail < m - first && sameCommand(now[n - 1 - tail], was[m - 1 - tail])) ++tail;
        const std::size_t a = m - first - tail, b = n - first - tail;  // the differing middles
        std::vector<bool> keepOld(a, false), keepNew(b, false);
        if (a > 0 && b > 0 && (a + 1) * (b + 1) <= kMaxAlignCells) {
            // lcs_[i][j]: longest common subsequence of the old middle from i and the new from j.
            lcs_.assign((a + 1) * (b + 1), 0);
            const auto at = [&](std::size_t i, std::size_t j) -> std::uint16_t& { return lcs_[i * (b + 1) + j]; };
            for (std::size_t i = a; i-- > 0;)
                for (std::size_t j = b; j-- > 0;)
                    at(i, j) = sameCommand(was[first + i], now[first + j]) ? static_cast<std::uint16_t>(at(i + 1, j + 1) + 1)
                                                                          : std::max(at(i + 1, j), at(i, j + 1));
            for (std::size_t i = 0, j = 0; i < a && j < b;) {
                if (sameCommand(was[first + i], now[first + j])) keepOld[i++] = true, keepNew[j++] = true;
                else if (at(i + 1, j) >= at(i, j + 1)) ++i;
                else ++j;
            }
        }
        for (std::size_t i = 0; i < a; ++i)
            if (!keepOld[i] && (was[first + i].kind != Kind::Quad || !unmatchedOld(first + i))) return false;
        for (std::size_t j = 0; j < b; ++j)
            if (!keepNew[j] && (now[first + j].kind != Kind::Quad || !unmatchedNew(first + j))) return false;
    }
    if (textureSerial() != previousDrawn_.textures) {
        // Textures that got new pixels (or went) since: where they were and where they are.
        const auto changed = [&](const eng::DrawCommand& c) {
            if (c.kind != Kind::Quad || c.texture == 0) return false;
            const TextureFacts* f = factsOf(c.texture);
            return !f || f->serial > previousDrawn_.textures;
        };
        for (std::size_t i = 0; i < m; ++i)
            if (changed(was[i]) && !addDamage(previousBoxes_[i])) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (changed(now[i]) && !addDamage(boxes_[i])) return false;
    }
    return true;
}

// Decides per command how it is drawn: its clip role, skipped when it cannot show (fully
// transparent, off screen, or under a later opaque quad), and opaque ones without blending.
void DamageTracker::classify(const std::vector<eng::DrawCommand>& list) {
    using Kind = eng::DrawCommand::Kind;
    const std::size_t n = list.size();
    roles_.assign(n, QuadRole::Free);
    blends_.assign(n, QuadBlend::Alpha);
    nearest_.assign(n, false);
    const float sx = static_cast<float>(viewWidth_) / design_.width, sy = static_cast<float>(viewHeight_) / design_.height;
    // The clip stack as drawing will see it (unbalanced and too deep markers are ignored alike).
    std::vector<bool> stack;
    int ignored = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const eng::DrawCommand& c = list[i];
        switch (c.kind) {
            case Kind::StencilBegin:
                if (stack.size() >= kMaxClipDepth) ++ignored;
                else stack.push_back(false);
                break;
            case Kind::StencilUse:
                if (ignored == 0 && !stack.empty()) stack.back() = true;
                break;
            case Kind::StencilEnd:
                if (ignored > 0) --ignored;
                else if (!stack.empty()) stack.pop_back();
                break;
            case Kind::Quad: {
                const QuadRole role = stack.empty() ? QuadRole::Free : stack.back() ? QuadRole::Clipped : QuadRole::Masking;
                roles_[i] = role;
                if (role != QuadRole::Masking && (boxes_[i].empty() || transparent(c))) {
                    roles_[i] = QuadRole::Skipped;
                    break;
                }
                const TextureFacts* f = c.texture ? factsOf(c.texture) : nullptr;
                if (c.blend == eng::BlendMode::Additive) blends_[i] = QuadBlend::Additive;
                else if (fullAlpha(c) && (c.texture == 0 || (f && f->opaque))) blends_[i] = QuadBlend::Opaque;
                // Masks keep linear filtering: the texels they mark must be the same in every pass.
                nearest_[i] = role != QuadRole::Masking && f && texelExact(c, *f, sx, sy);
                break;
            }
        }
    }
    // From the end: the largest opaque quad drawn unclipped so far hides whatever lies wholly under it.
    PixelRect cover;
    covers_.assign(n, PixelRect{});
    for (std::size_t i = n; i-- > 0;) {
        if (list[i].kind != Kind::Quad || roles_[i] == QuadRole::Skipped || roles_[i] == QuadRole::Masking) continue;
        if (!cover.empty() && contains(cover, boxes_[i])) {
            roles_[i] = QuadRole::Skipped;
            continue;
        }
        if (roles_[i] == QuadRole::Free && blends_[i] == QuadBlend::Opaque) {
            covers_[i] = innerRect(list[i], sx, sy);
            if (covers_[i].area() > cover.area()) cover = covers_[i];
        }
    }
}

}  // namespace plat
