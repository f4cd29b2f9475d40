#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"
#include "platform/video/DamageTracker.h"

namespace plat {

// When a renderer keeps a backdrop: the leading quads of the list (up to the first clip marker),
// drawn alone once into a picture of the renderer's own while they stay the same, so that a
// redrawn rectangle copies it in their place instead of drawing those pictures again. This class
// decides; the renderer draws and copies.
//
// - Made once the leading commands have stayed the same for a few drawn frames, and only when at
//   least two of its pictures lie under what is redrawn (a copy costs what one opaque picture costs).
// - Dropped on any change among its commands or their textures, a change of size, design size or
//   clear colour, and whenever many new textures arrive at once (a scene loading: its memory goes
//   first, as two scenes' pictures are then in memory together). After a change among its
//   commands, those before the change are made into a backdrop again at once.
// - Made again, longer, when the commands after it have stayed the same for 30 drawn frames too
//   and one of them lies under what is redrawn (the pictures after a blinking eye).
//
// Main (rendering) thread only.
class BackdropPlan {
public:
    struct Step {
        bool drop = false;      // the kept backdrop no longer holds: free it
        std::size_t make = 0;   // draw the first `make` commands alone into a new one (0: none)
    };
    // For a frame about to be drawn (after frame.begin()).
    [[nodiscard]] Step update(const std::vector<eng::DrawCommand>& list, DamageTracker& frame);
    // The renderer made the backdrop of the first `count` commands.
    void made(const std::vector<eng::DrawCommand>& list, std::size_t count, const DrawnWith& drawn);
    // The renderer has no backdrop (any more).
    void dropped();

    // The commands the kept backdrop stands for (empty: none).
    [[nodiscard]] const std::vector<eng::DrawCommand>& commands() const { return list_; }
    // Whether a pass over `area`, starting at `start` (the first command not hidden by a cover),
    // begins with a copy of the backdrop, which then stands for the commands before size().
    [[nodiscard]] bool startsPass(const std::vector<eng::DrawCommand>& list, std::size_t start, bool covered) const {
        return !list_.empty() && list_.size() <= list.size() && (!covered || start < list_.size());
    }

private:
    [[nodiscard]] bool holds(const std::vector<eng::DrawCommand>& list, DamageTracker& frame) const;
    // How many of its leading commands a backdrop that no longer holds still has in the list.
    [[nodiscard]] std::size_t steadyPart(const std::vector<eng::DrawCommand>& list, DamageTracker& frame) const;
    // While one is kept: whether to make it again with the steady commands after it.
    [[nodiscard]] Step grow(const std::vector<eng::DrawCommand>& list, DamageTracker& frame);
    // The first `count` commands up to the first clip marker.
    [[nodiscard]] static std::size_t steadyQuads(const std::vector<eng::DrawCommand>& list, std::size_t count);
    // Pictures among commands [from, to) that show under what is redrawn (counted up to kMinBackdrop).
    [[nodiscard]] static std::size_t picturesUnder(const std::vector<eng::DrawCommand>& list, DamageTracker& frame,
                                                   std::size_t from, std::size_t to);

    std::vector<eng::DrawCommand> list_;  // empty: no backdrop
    DrawnWith drawn_;
    std::size_t steadyCount_ = SIZE_MAX;  // leading commands unchanged over the frames counted
    int steadyFrames_ = 0;
    int steadyTextures_ = 0;  // live textures when the backdrop was made, or when counting began
    std::size_t growCount_ = SIZE_MAX;  // while kept: leading commands unchanged over the frames counted
    int growFrames_ = 0;
};

}  // namespace plat
