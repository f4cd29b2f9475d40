#include "engine/actions/FrameAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"

namespace eng {

FrameAnimation::FrameAnimation(std::vector<TexturePtr> frames, double delay, unsigned loops)
    : TimedAction(static_cast<double>(std::count_if(frames.begin(), frames.end(), [](const auto& f) { return f != nullptr; })) *
                  std::max(0.0, delay) * loops),
      loops_(loops) {
    std::erase(frames, nullptr);
    frames_ = std::move(frames);
}

namespace {
std::vector<std::string> existing(std::vector<std::string> files) {
    Engine* e = Engine::current();
    std::erase_if(files, [e](const std::string& f) { return !e || !e->files.resolve(f); });
    return files;
}
}  // namespace

FrameAnimation::FrameAnimation(std::vector<std::string> files, double delay, unsigned loops)
    : TimedAction(0), loops_(loops) {
    files_ = existing(std::move(files));
    setDuration(static_cast<double>(files_.size()) * std::max(0.0, delay) * loops);
}

std::shared_ptr<FrameAnimation> FrameAnimation::fromFiles(const std::vector<std::string>& files, double delay,
                                                          unsigned loops) {
    return std::make_shared<FrameAnimation>(files, delay, loops);
}

void FrameAnimation::show(Sprite& sprite, std::size_t index) {
    if (files_.empty()) {
        if (sprite.texture() != frames_[index]) sprite.setTexture(frames_[index]);
        return;
    }
    if (sprite.pictureName() == files_[index]) return;
    Engine* e = Engine::current();
    // A picture that will not decode keeps the one on show (the cache logs it once).
    if (TexturePtr tex = e ? e->textures.getTransient(files_[index]) : nullptr) sprite.setTexture(std::move(tex));
}

void FrameAnimation::update(double p) {
    const std::size_t count = frameCount();
    if (count == 0 || loops_ == 0) return;
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    const auto n = static_cast<double>(count);
    int index;
    if (p >= 1.0) {
        index = static_cast<int>(count) - 1;
    } else {
        const double f = std::floor(std::max(0.0, p) * n * loops_ + kTimeEpsilon);
        index = static_cast<int>(std::fmod(f, n));
    }
    shown_ = index;
    show(*sprite, static_cast<std::size_t>(index));
}

}  // namespace eng
