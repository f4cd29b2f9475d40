#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Size.h"
#include "engine/render/DrawList.h"
#include "platform/video/GlTextures.h"
#include "platform/video/PixelRect.h"

namespace plat {

// What a kept picture was drawn with, besides its list.
struct DrawnWith {
    int width = 0, height = 0;
    eng::Size design{0, 0};
    eng::Color4 clear{0, 0, 0, 0};
    std::uint64_t textures = 0;  // textureSerial() then
    // The same viewport, design size and clear colour: its pixels can be kept.
    [[nodiscard]] bool sameView(const DrawnWith& o) const;
};

// The stencil holds 8 bits; deeper clips are ignored.
inline constexpr std::size_t kMaxClipDepth = 255;

// How a quad is drawn: alpha-blended, added, or opaque (blending off).
enum class QuadBlend : std::uint8_t { Alpha, Additive, Opaque };
// A quad's place among the clips: drawn freely, marking a clip, clipped, or not drawn at all.
enum class QuadRole : std::uint8_t { Free, Masking, Clipped, Skipped };

// Whether two commands draw the same (kind, blend, texture, threshold and corners).
[[nodiscard]] bool sameCommand(const eng::DrawCommand& a, const eng::DrawCommand& b);
// The smallest rectangle holding both (inline: damage tracking unites hundreds a frame).
[[nodiscard]] inline PixelRect unite(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
[[nodiscard]] bool intersects(const PixelRect& a, const PixelRect& b);
[[nodiscard]] bool contains(const PixelRect& outer, const PixelRect& inner);
// Pixels wholly inside an axis-aligned quad (corners in design units scaled by sx, sy; in
// pixels already: pixelsInside); empty for any other shape.
[[nodiscard]] PixelRect innerRect(const eng::DrawCommand& c, float sx, float sy);
[[nodiscard]] PixelRect pixelsInside(const eng::DrawCommand& c);
// Every corner's colour is zero: the quad changes nothing.
[[nodiscard]] bool transparent(const eng::DrawCommand& c);

// The renderer-independent half of drawing only what changed. For each frame's list it finds
// where its pixels can differ from the list drawn before (a quad added, gone, moved or changed,
// or its texture given new pixels) as a few rectangles, and plans every command: the pixels it
// can touch, its clip role, whether it can be skipped (transparent, off screen, under a later
// opaque quad), drawn without blending, or sampled nearest (texels one to one on the pixels).
// A pixel's colour follows from the commands that touch it, in order, and the clip markers, so
// redrawing the rectangles from the whole list clipped to them gives a full redraw's picture.
//
// Main (rendering) thread only; it reads the texture facts of GlTextures.
class DamageTracker {
public:
    // At most `maxRects` rectangles are redrawn; more are merged. Beyond `fullShare` of the
    // viewport a frame is drawn whole. Each rectangle costs a GL renderer a pass over the list;
    // a CPU renderer, little more than its pixels.
    explicit DamageTracker(std::size_t maxRects = 12, double fullShare = 0.5) : maxRects_(maxRects), fullShare_(fullShare) {}
    [[nodiscard]] std::size_t maxRects() const { return maxRects_; }

    // Starts a frame of the list on a viewport of that many pixels showing the design area.
    // With `kept` (the previous frame's pixels are still there) it finds the damage; false
    // means the frame must be drawn whole. It then remembers the list as the one drawn.
    [[nodiscard]] bool begin(const std::vector<eng::DrawCommand>& list, int viewWidth, int viewHeight, eng::Size design,
                             eng::Color4 clear, bool kept);
    // The next frame is drawn whole.
    void invalidate() { invalid_ = true; }

    // Plans every command of the list (that of begin(), or a prefix of it).
    void classify(const std::vector<eng::DrawCommand>& list);

    // The rectangles to redraw (after a begin() that returned true; empty: nothing changed).
    [[nodiscard]] const std::vector<PixelRect>& damage() const { return damage_; }
    // The first command that differs from the previous list's.
    [[nodiscard]] std::size_t firstChange() const { return firstChange_; }
    [[nodiscard]] DrawnWith drawnWithNow() const;

    // Per command of the list passed to begin(): the pixels it can change.
    [[nodiscard]] const std::vector<PixelRect>& boxes() const { return boxes_; }
    // Per command of the list last classified.
    [[nodiscard]] const std::vector<QuadRole>& roles() const { return roles_; }
    [[nodiscard]] const std::vector<QuadBlend>& blends() const { return blends_; }
    [[nodiscard]] const std::vector<bool>& nearest() const { return nearest_; }
    // Pixels an unclipped opaque quad covers wholly, else empty.
    [[nodiscard]] const std::vector<PixelRect>& covers() const { return covers_; }

    // The start of a pass over `area` drawn from `list` (classified): the last command whose
    // cover holds the whole area (it hides the clear and everything before it), or list.size()
    // when none does.
    [[nodiscard]] std::size_t coveredFrom(const std::vector<eng::DrawCommand>& list, const PixelRect& area) const;

    [[nodiscard]] const TextureFacts* factsOf(std::uint32_t texture);

private:
    [[nodiscard]] PixelRect boxOf(const eng::DrawCommand& c, bool visibleOnly);
    [[nodiscard]] bool findDamage(const std::vector<eng::DrawCommand>& now);
    [[nodiscard]] bool addDamage(const PixelRect& r);

    std::size_t maxRects_;
    double fullShare_;
    eng::Size design_{960, 640};
    eng::Color4 clear_{0, 0, 0, 255};
    int viewWidth_ = 0, viewHeight_ = 0;

    // What the kept frame shows: the list drawn last, its pixel boxes, and what it was drawn with.
    bool invalid_ = true;
    std::vector<eng::DrawCommand> previous_;
    std::vector<PixelRect> previousBoxes_;
    DrawnWith previousDrawn_;

    std::size_t firstChange_ = 0;
    std::vector<PixelRect> boxes_;
    std::vector<QuadRole> roles_;
    std::vector<QuadBlend> blends_;
    std::vector<bool> nearest_;
    std::vector<PixelRect> covers_;
    std::vector<PixelRect> damage_;
    std::vector<long> damageAreas_;  // of each, and their sum
    long damageTotal_ = 0;
    std::vector<std::uint16_t> lcs_;
    std::uint32_t factsHandle_ = 0;
    const TextureFacts* facts_ = nullptr;
};

}  // namespace plat
