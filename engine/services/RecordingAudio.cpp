/*
 * Keeps an in-memory list of the audio calls made and, when a trace is set, emits a matching
 * record for each. Effects and spoken lines share one recording path, which hands out their ids;
 * music and volume also update the state that the getters report. The file lookup only adds a
 * field to the trace and never changes the call list.
 */
#include "engine/services/RecordingAudio.h"

#include "engine/files/FileLookup.h"
#include "engine/services/AudioTrace.h"
#include "engine/util/Trace.h"

namespace eng {

std::string RecordingAudio::fileOf(const std::string& path) const {
    // Dereferences files_ unchecked, so callers test it first.
    const auto found = files_->resolve(path);
    return found ? found->lexically_relative(files_->root()).generic_string() : std::string();
}

int RecordingAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    return record(path, loop, pitch, pan, gain, false);
}

int RecordingAudio::playSpeech(const std::string& path, float gain) { return record(path, false, 1.0f, 0.0f, gain, true); }

int RecordingAudio::record(const std::string& path, bool loop, float pitch, float pan, float gain, bool speech) {
    calls_.push_back({"effect", path, loop, gain, speech});
    // Taken with or without a trace, so tracing never shifts the ids. Counting starts at 1, clear
    // of the 0 that means nothing was played.
    const int id = nextId_++;
    if (trace_) {
        nlohmann::json e = effectRecord(path, loop, pitch, pan, gain, id, speech);
        if (files_) e["file"] = fileOf(path);
        trace_->emit("effect", e);
    }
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
    // For a music call the value is the volume in force at the start.
    calls_.push_back({"music", path, loop, volume_});
    track_ = path;
    if (trace_) {
        nlohmann::json e{{"path", path}, {"loop", loop}};
        if (files_) e["file"] = fileOf(path);
        trace_->emit("music", e);
    }
}

void RecordingAudio::stopMusic() {
    calls_.push_back({"stopMusic", {}, false, 0});
    track_.clear();
    if (trace_) trace_->emit("musicStop");
}

void RecordingAudio::setMusicVolume(float volume) {
    // Clamped before it is recorded: 1.5 is stored, listed and traced as 1.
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
