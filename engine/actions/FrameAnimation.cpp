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

std::shared_ptr<FrameAnimation> FrameAnimation::fromFiles(const std::vector<std::string>& files, double delay,
                                                          unsigned loops) {
    std::vector<TexturePtr> frames;
    Engine* e = Engine::current();
    for (const auto& f : files) frames.push_back(e ? e->textures.get(f) : nullptr);
    return std::make_shared<FrameAnimation>(std::move(frames), delay, loops);
}

void FrameAnimation::update(double p) {
    if (frames_.empty() || loops_ == 0) return;
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    const auto n = static_cast<double>(frames_.size());
    int index;
    if (p >= 1.0) {
        index = static_cast<int>(frames_.size()) - 1;
    } else {
        const double f = std::floor(std::max(0.0, p) * n * loops_ + kTimeEpsilon);
        index = static_cast<int>(std::fmod(f, n));
    }
    if (index != shown_ || sprite->texture() != frames_[static_cast<std::size_t>(index)]) {
        shown_ = index;
        sprite->setTexture(frames_[static_cast<std::size_t>(index)]);
    }
}

}  // namespace eng
