/*
 * Turns progress into a picture index and puts that picture on the target sprite, from textures
 * given up front or from file names decoded when due. Each update computes the index, records it
 * and swaps the picture only if the sprite shows another. Decoded files go into a bounded store
 * until they prove too large, after which each is fetched again when needed. The quiet spans rest
 * on the recorded index and on what the sprite really shows, so they are zero until an update has
 * succeeded.
 */
#include "engine/actions/FrameAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"

namespace eng {

// The base needs the length before the body filters the list, so nulls are left out of the count
// here too: three frames with one null, delay 0.1 and two loops last 0.4 s.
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
    // With no current engine nothing can be resolved, so every name is dropped and the animation
    // has length zero.
    std::erase_if(files, [e](const std::string& f) { return !e || !e->files.resolve(f); });
    return files;
}
}  // namespace

FrameAnimation::FrameAnimation(std::vector<std::string> files, double delay, unsigned loops)
    : TimedAction(0), loops_(loops) {
    // The length depends on how many names survive the lookup, so it is set afterwards.
    files_ = existing(std::move(files));
    setDuration(static_cast<double>(files_.size()) * std::max(0.0, delay) * loops);
}

std::shared_ptr<FrameAnimation> FrameAnimation::fromFiles(const std::vector<std::string>& files, double delay,
                                                          unsigned loops) {
    return std::make_shared<FrameAnimation>(files, delay, loops);
}

void FrameAnimation::show(Sprite& sprite, std::size_t index) {
    // An empty files_ means the textures were given directly; update has already returned if there
    // are none of either.
    if (files_.empty()) {
        if (sprite.texture() != frames_[index]) sprite.setTexture(frames_[index]);
        return;
    }
    if (sprite.pictureName() == files_[index]) return;
    TexturePtr tex = index < kept_.size() ? kept_[index] : nullptr;
    if (!tex) {
        Engine* e = Engine::current();
        tex = e ? e->textures.getTransient(files_[index]) : nullptr;
        // A picture that will not decode keeps the one on show (the cache logs it once).
        if (!tex) return;
        keep(index, tex);
    }
    sprite.setTexture(std::move(tex));
}

void FrameAnimation::keep(std::size_t index, const TexturePtr& picture) {
    // Streaming is never switched off again, not even by stop, so a restarted animation does not
    // retry keeping its pictures.
    if (streaming_) return;
    const auto pixels = static_cast<std::size_t>(std::max(0, picture->width())) *
                        static_cast<std::size_t>(std::max(0, picture->height()));
    largestPixels_ = std::max(largestPixels_, pixels);
    // Every picture is counted at the largest size seen, so what is kept never exceeds the
    // budget; once that does not fit, the animation streams from then on.
    if (largestPixels_ > kKeptBytes / 4 / files_.size()) {
        streaming_ = true;
        kept_.clear();
        kept_.shrink_to_fit();
        return;
    }
    if (kept_.empty()) kept_.resize(files_.size());
    kept_[index] = picture;
}

void FrameAnimation::stop() {
    kept_.clear();
    kept_.shrink_to_fit();
    TimedAction::stop();
}

void FrameAnimation::update(double p) {
    const std::size_t count = frameCount();
    if (count == 0 || loops_ == 0) return;
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    const auto n = static_cast<double>(count);
    int index;
    if (p >= 1.0) {
        // Without this case the modulo below would wrap the finished animation back to the first
        // picture.
        index = static_cast<int>(count) - 1;
    } else {
        // Four pictures and two loops at p = 0.625 give 5, which wraps to index 1. The epsilon
        // keeps a product just below a whole number from holding the previous picture.
        const double f = std::floor(std::max(0.0, p) * n * loops_ + kTimeEpsilon);
        index = static_cast<int>(std::fmod(f, n));
    }
    // Recorded even when decoding fails; showing() then compares with the sprite itself.
    shown_ = index;
    show(*sprite, static_cast<std::size_t>(index));
}

double FrameAnimation::delay() const {
    const double pictures = static_cast<double>(frameCount()) * loops_;
    return pictures > 0 ? duration() / pictures : 0.0;
}

// Callers check that delay() is above zero first, since it is the divisor. With 0.1 s a picture, t
// = 0.25 gives 2.
double FrameAnimation::picturesBefore(double t) const { return std::floor(std::max(0.0, t) / delay() + kTimeEpsilon); }

bool FrameAnimation::showing(std::size_t index) const {
    const auto* sprite = dynamic_cast<const Sprite*>(target_);
    if (!sprite || shown_ != static_cast<int>(index)) return false;
    return files_.empty() ? sprite->texture() == frames_[index] : sprite->pictureName() == files_[index];
}

double FrameAnimation::quietAt(double t, const Sight&) const {
    const std::size_t count = frameCount();
    if (count == 0 || loops_ == 0 || !(delay() > 0)) return 0.0;
    const double before = picturesBefore(t);
    const auto index = static_cast<std::size_t>(std::fmod(before, static_cast<double>(count)));
    if (!showing(index)) return 0.0;
    // At t = 0.25 with 0.1 s a picture, the next change is due at 0.3, so 0.05 s remain.
    return std::max(0.0, std::min((before + 1) * delay(), duration()) - t);
}

double FrameAnimation::quietBefore(double t, const Sight&) const {
    const std::size_t count = frameCount();
    if (count == 0 || loops_ == 0 || !(delay() > 0)) return 0.0;
    const double before = picturesBefore(t);
    if (!showing(static_cast<std::size_t>(std::fmod(before, static_cast<double>(count))))) return 0.0;
    return std::max(0.0, t - before * delay());
}

}  // namespace eng
