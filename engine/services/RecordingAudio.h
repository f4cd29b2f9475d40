#pragma once
#include <string>
#include <vector>

#include "engine/services/AudioOut.h"

namespace eng {

class Trace;

// An audio engine that plays nothing and remembers every call: for headless runs and tests.
class RecordingAudio : public AudioOut {
public:
    struct Call {
        std::string what;  // "effect", "stopEffect", "stopAllEffects", "music", "stopMusic", "volume"
        std::string path;
        bool loop = false;
        float value = 0;
    };

    void setTrace(Trace* t) { trace_ = t; }
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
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
    Trace* trace_ = nullptr;
    std::vector<Call> calls_;
    float volume_ = 1.0f;
    std::string track_;
    int nextId_ = 1;
};

}  // namespace eng
