#pragma once
#include <string>
#include <vector>

#include "engine/services/AudioOut.h"

namespace eng {

class FileLookup;
class Trace;

// An audio engine that plays nothing and remembers every call: for headless runs and tests.
// With a file lookup, the trace of an effect or a track also names the pack file it stands for
// ("file", relative to the pack; empty when there is none), so a run shows which language played.
// A spoken line is an "effect" call and trace record too, marked `speech`; nothing sounds, so
// nothing is ducked.
class RecordingAudio : public AudioOut {
public:
    struct Call {
        std::string what;  // "effect", "stopEffect", "stopAllEffects", "music", "stopMusic", "volume"
        std::string path;
        bool loop = false;
        float value = 0;
        bool speech = false;  // an effect that is a spoken line
    };

    void setTrace(Trace* t) { trace_ = t; }
    void setFiles(const FileLookup* files) { files_ = files; }
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    int playSpeech(const std::string& path, float gain) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    [[nodiscard]] float musicVolume() const override { return volume_; }
    [[nodiscard]] std::string musicTrack() const override { return track_; }

    [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }
    [[nodiscard]] std::vector<std::string> effectsPlayed() const;
    void clear() { calls_.clear(); }

private:
    [[nodiscard]] std::string fileOf(const std::string& path) const;
    int record(const std::string& path, bool loop, float pitch, float pan, float gain, bool speech);

    Trace* trace_ = nullptr;
    const FileLookup* files_ = nullptr;
    std::vector<Call> calls_;
    float volume_ = 1.0f;
    std::string track_;
    int nextId_ = 1;
};

}  // namespace eng
