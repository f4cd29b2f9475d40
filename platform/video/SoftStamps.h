#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "platform/video/SoftCanvas.h"

namespace plat {

// Small turned quads that look alike but for their place on the pixel grid (rain drops of one
// size, which the particle system places on whole units) are drawn once each into a stamp, a
// picture of their samples; every such quad then blends its stamp upright at its place, tinted
// with its colour, which costs a copy's work instead of a turned quad's sampling.
//
// A quad qualifies by itself alone, whatever else the list holds: a textured, turned quad of one
// colour showing its whole texture, whose texels in use lie two texels or more inside its edges,
// at most kMaxSide pixels across, not clipped, whose centre lies on the pixel grid. Its stamp is
// that of its corners moved to a grid of 1/kGrid pixel (by 1/(2·kGrid) at most), the same for
// every quad of that shape, so a frame drawn in pieces or whole gives the same bytes. Stamps are kept from frame to frame while their texture keeps its
// pixels, at most kMaxStamps of them.
//
// Main (rendering) thread: plan() before the frame is drawn; of() may then be read from the
// threads that draw it.
class SoftStamps {
public:
    static constexpr int kMaxSide = 64;
    static constexpr int kGrid = 64;
    static constexpr std::size_t kMaxStamps = 128;

    struct Stamp {
        SoftTexture picture;
        std::uint32_t texture = 0;  // what it was made from
        std::uint64_t serial = 0;   // that texture's pixels (TextureFacts::serial)
        std::int32_t key[8]{};      // the corners from the stamp's corner, in 1/kGrid pixel
        std::uint64_t usedIn = 0;   // the last frame that drew with it
    };
    // Where a quad's stamp is blended: the stamp's corners on the canvas, tinted with its colour.
    struct Use {
        const Stamp* stamp = nullptr;
        eng::Vertex at[4]{};
    };

    // Finds the stamp of every quad of the list (corners in pixels) that qualifies, making those
    // not kept yet. `textures`: each command's texture; `serials`: each texture's pixels.
    void plan(const std::vector<eng::DrawCommand>& list, const std::vector<const SoftTexture*>& textures,
              const std::vector<std::uint64_t>& serials, bool blueFirst);
    // The stamp of command i (null stamp: drawn as it is).
    [[nodiscard]] const Use& of(std::size_t i) const { return i < uses_.size() ? uses_[i] : none_; }
    void clear();

private:
    std::vector<std::unique_ptr<Stamp>> stamps_;
    std::unordered_multimap<std::uint64_t, Stamp*> byKey_;  // by a hash of texture, serial and key
    std::vector<Use> uses_;
    Use none_;
    std::uint64_t frame_ = 0;
    bool blueFirst_ = false;
};

}  // namespace plat
