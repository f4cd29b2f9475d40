#pragma once
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/render/Texture.h"

namespace eng {

class Sprite;

// Shows a list of pictures on a sprite, `delay` seconds each, `loops` times; the sprite keeps
// the last picture at the end. Pictures that cannot be found are left out.
class FrameAnimation : public TimedAction {
public:
    FrameAnimation(std::vector<TexturePtr> frames, double delay, unsigned loops = 1);
    // Pictures by asset name, each decoded when it is due and kept only while it is shown
    // (through the texture cache's transient pictures), so that starting an animation of many
    // large pictures costs one picture, not all of them. Names of missing files are left out.
    FrameAnimation(std::vector<std::string> files, double delay, unsigned loops = 1);
    [[nodiscard]] static std::shared_ptr<FrameAnimation> fromFiles(const std::vector<std::string>& files, double delay,
                                                                   unsigned loops = 1);
    void update(double p) override;
    [[nodiscard]] std::size_t frameCount() const { return files_.empty() ? frames_.size() : files_.size(); }
    [[nodiscard]] const std::vector<TexturePtr>& frames() const { return frames_; }
    [[nodiscard]] const std::vector<std::string>& files() const { return files_; }

private:
    void show(Sprite& sprite, std::size_t index);

    std::vector<TexturePtr> frames_;
    std::vector<std::string> files_;
    unsigned loops_;
    int shown_ = -1;
};

}  // namespace eng
