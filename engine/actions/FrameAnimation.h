#pragma once
#include <cstddef>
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
    // The most decoded bytes (4 a pixel) an animation from files keeps for its next passes.
    static constexpr std::size_t kKeptBytes = std::size_t{4} << 20;

    FrameAnimation(std::vector<TexturePtr> frames, double delay, unsigned loops = 1);
    // Pictures by asset name, each decoded when it is first due (through the texture cache's
    // transient pictures, so that sprites showing the same picture share it). When all the
    // pictures together fit in kKeptBytes (each counted at the largest size seen so far), the
    // animation keeps each one it decoded, and a loop decodes nothing after its first pass;
    // otherwise it keeps none and a picture lives only while it is shown, so that an animation
    // of many large pictures costs one picture, not all of them. The kept pictures go when the
    // animation is stopped or destroyed. Names of missing files are left out.
    FrameAnimation(std::vector<std::string> files, double delay, unsigned loops = 1);
    [[nodiscard]] static std::shared_ptr<FrameAnimation> fromFiles(const std::vector<std::string>& files, double delay,
                                                                   unsigned loops = 1);
    void update(double p) override;
    void stop() override;
    [[nodiscard]] bool onlyLooks() const override { return true; }
    // Quiet between two changes of picture, once the picture due is on show.
    [[nodiscard]] double quietAt(double t, const Sight& sight) const override;
    [[nodiscard]] double quietBefore(double t, const Sight& sight) const override;
    [[nodiscard]] std::size_t frameCount() const { return files_.empty() ? frames_.size() : files_.size(); }
    [[nodiscard]] const std::vector<TexturePtr>& frames() const { return frames_; }
    [[nodiscard]] const std::vector<std::string>& files() const { return files_; }

private:
    void show(Sprite& sprite, std::size_t index);
    // Seconds each picture is shown, and the number of pictures shown before `t` seconds in.
    [[nodiscard]] double delay() const;
    [[nodiscard]] double picturesBefore(double t) const;
    [[nodiscard]] bool showing(std::size_t index) const;
    void keep(std::size_t index, const TexturePtr& picture);

    std::vector<TexturePtr> frames_;
    std::vector<std::string> files_;
    std::vector<TexturePtr> kept_;  // decoded pictures by index of files_, while they fit
    std::size_t largestPixels_ = 0;
    bool streaming_ = false;
    unsigned loops_;
    int shown_ = -1;
};

}  // namespace eng
