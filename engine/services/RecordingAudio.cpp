#include "engine/services/RecordingAudio.h"

#include "engine/util/Trace.h"

namespace eng {

int RecordingAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    calls_.push_back({"effect", path, loop, gain});
    const int id = nextId_++;
    if (trace_) trace_->emit("effect", {{"path", path}, {"loop", loop}, {"pitch", pitch}, {"pan", pan}, {"gain", gain}, {"id", id}});
    return id;
}

void RecordingAudio::stopEffect(int id) {
    calls_.push_back({"stopEffect", {}, false, static_cast<float>(id)});
    if (trace_) trace_->emit("effectStop", {{"id", id}});
}

void RecordingAudio::stopAllEffects() {
    calls_.push_back({"stopAllEffects", {}, false, 0});
    if (trace_) trace_->emit("effectsStopAll");
}

void RecordingAudio::playMusic(const std::string& path, bool loop) {
    calls_.push_back({"music", path, loop, volume_});
    track_ = path;
    if (trace_) trace_->emit("music", {{"path", path}, {"loop", loop}});
}

void RecordingAudio::stopMusic() {
    calls_.push_back({"stopMusic", {}, false, 0});
    track_.clear();
    if (trace_) trace_->emit("musicStop");
}

void RecordingAudio::setMusicVolume(float volume) {
    volume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    calls_.push_back({"volume", {}, false, volume_});
    if (trace_) trace_->emit("musicVolume", {{"volume", volume_}});
}

std::vector<std::string> RecordingAudio::effectsPlayed() const {
    std::vector<std::string> out;
    for (const auto& c : calls_) {
        if (c.what == "effect") out.push_back(c.path);
    }
    return out;
}

}  // namespace eng
