#pragma once
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/render/Texture.h"

namespace eng {

// Shows a list of pictures on a sprite, `delay` seconds each, `loops` times; the sprite keeps
// the last picture at the end. Pictures that cannot be loaded are left out.
class FrameAnimation : public TimedAction {
public:
    FrameAnimation(std::vector<TexturePtr> frames, double delay, unsigned loops = 1);
    // Loads each named picture through the engine's texture cache.
    [[nodiscard]] static std::shared_ptr<FrameAnimation> fromFiles(const std::vector<std::string>& files, double delay,
                                                                   unsigned loops = 1);
    void update(double p) override;
    [[nodiscard]] std::size_t frameCount() const { return frames_.size(); }
    [[nodiscard]] const std::vector<TexturePtr>& frames() const { return frames_; }

private:
    std::vector<TexturePtr> frames_;
    unsigned loops_;
    int shown_ = -1;
};

}  // namespace eng
