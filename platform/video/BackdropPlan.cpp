#include "platform/video/BackdropPlan.h"

#include <algorithm>

#include "platform/video/GlTextures.h"

namespace plat {

namespace {
// A backdrop is made once the leading commands have stayed the same for this many drawn frames,
// and only when at least this many of its pictures lie under what is redrawn.
constexpr int kSteadyFrames = 8;
constexpr std::size_t kMinBackdrop = 2;
// More textures than this arriving while a backdrop is kept or awaited: a scene is loading.
constexpr int kLoadingTextures = 8;
// A kept backdrop takes in the commands after it once they have stayed the same this long: each
// change among them then costs a new backdrop, so what moves every few frames stays out.
constexpr int kGrowFrames = 30;
}  // namespace

BackdropPlan::Step BackdropPlan::update(const std::vector<eng::DrawCommand>& list, DamageTracker& frame) {
    Step step;
    // Many new textures at once are a scene on its way in: the backdrop's memory goes first.
    const bool loading = liveTextureCount() > steadyTextures_ + kLoadingTextures;
    if (!list_.empty() && (loading || !holds(list, frame))) {
        // What stayed of it (a blinking eye among its pictures) has been steady all along: it is
        // made again at once instead of after a new count of steady frames.
        const std::size_t keep = loading ? 0 : steadyPart(list, frame);
        step.drop = true;
        dropped();
        if (keep >= kMinBackdrop) {
            step.make = keep;
            return step;
        }
    }
    if (!list_.empty()) return grow(list, frame);
    if (steadyFrames_ == 0) steadyTextures_ = liveTextureCount();
    steadyCount_ = std::min(steadyCount_, frame.firstChange());
    if (++steadyFrames_ < kSteadyFrames) return step;
    std::size_t count = steadyCount_;
    steadyCount_ = SIZE_MAX;
    steadyFrames_ = 0;
    if (loading) return step;
    count = steadyQuads(list, count);
    // Worth its memory only where it stands for more than one picture under what is redrawn.
    if (picturesUnder(list, frame, 0, count) >= kMinBackdrop) step.make = count;
    return step;
}

// A kept backdrop takes in the commands after it once they too have stayed the same for a second
// of drawn frames (the pictures after a blinking eye, when the blink is over), where one of them
// lies under what is redrawn: made again, longer, so that they are no longer drawn every frame.
BackdropPlan::Step BackdropPlan::grow(const std::vector<eng::DrawCommand>& list, DamageTracker& frame) {
    Step step;
    const std::size_t steady = steadyQuads(list, frame.firstChange());
    if (steady <= list_.size()) {
        // Nothing after it stayed the same since the last frame: the count starts again.
        growCount_ = SIZE_MAX;
        growFrames_ = 0;
        return step;
    }
    growCount_ = std::min(growCount_, steady);
    if (++growFrames_ < kGrowFrames) return step;
    const std::size_t count = growCount_;
    growCount_ = SIZE_MAX;
    growFrames_ = 0;
    if (count <= list_.size() || count > list.size() || picturesUnder(list, frame, list_.size(), count) == 0) return step;
    step.drop = true;
    dropped();
    step.make = count;
    return step;
}

std::size_t BackdropPlan::steadyQuads(const std::vector<eng::DrawCommand>& list, std::size_t count) {
    // Clip markers stay out of it: a backdrop has no stencil of its own.
    count = std::min(count, list.size());
    for (std::size_t i = 0; i < count; ++i)
        if (list[i].kind != eng::DrawCommand::Kind::Quad) return i;
    return count;
}

std::size_t BackdropPlan::picturesUnder(const std::vector<eng::DrawCommand>& list, DamageTracker& frame, std::size_t from,
                                        std::size_t to) {
    const std::vector<PixelRect>& damage = frame.damage();
    std::size_t under = 0;
    for (std::size_t i = from; i < to && under < kMinBackdrop; ++i) {
        if (frame.boxes()[i].empty() || transparent(list[i])) continue;
        under += damage.empty() || std::any_of(damage.begin(), damage.end(), [&](const PixelRect& d) { return intersects(d, frame.boxes()[i]); });
    }
    return under;
}

bool BackdropPlan::holds(const std::vector<eng::DrawCommand>& list, DamageTracker& frame) const {
    if (list_.size() > list.size() || !frame.drawnWithNow().sameView(drawn_)) return false;
    const bool texturesChanged = textureSerial() != drawn_.textures;
    for (std::size_t i = 0; i < list_.size(); ++i) {
        if (!sameCommand(list[i], list_[i])) return false;
        if (texturesChanged && list[i].texture != 0) {
            const TextureFacts* f = frame.factsOf(list[i].texture);
            if (!f || f->serial > drawn_.textures) return false;
        }
    }
    return true;
}

std::size_t BackdropPlan::steadyPart(const std::vector<eng::DrawCommand>& list, DamageTracker& frame) const {
    if (!frame.drawnWithNow().sameView(drawn_)) return 0;
    // The last frame's list began with the backdrop's commands: the same up to its first change.
    std::size_t count = std::min({frame.firstChange(), list_.size(), list.size()});
    if (textureSerial() != drawn_.textures) {
        for (std::size_t i = 0; i < count; ++i) {
            const TextureFacts* f = list[i].texture != 0 ? frame.factsOf(list[i].texture) : nullptr;
            if (list[i].texture != 0 && (!f || f->serial > drawn_.textures)) count = i;
        }
    }
    return count;
}

void BackdropPlan::made(const std::vector<eng::DrawCommand>& list, std::size_t count, const DrawnWith& drawn) {
    list_.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count));
    drawn_ = drawn;
    growCount_ = SIZE_MAX;
    growFrames_ = 0;
}

void BackdropPlan::dropped() {
    steadyCount_ = SIZE_MAX;
    steadyFrames_ = 0;
    list_.clear();
}

}  // namespace plat
