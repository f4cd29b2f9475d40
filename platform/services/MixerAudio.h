#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/AudioOut.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {
class Engine;
}

namespace plat {

struct DecodedTrack;

// Sound effects and one background track through SDL2_mixer.
//
// Names are asset names, found through the engine's file lookup. A name that is missing or
// cannot be decoded plays nothing and is logged once. Decoded effects are cached by name.
// SDL2_mixer cannot change pitch, so any pitch plays at 1.0. Pan runs from -1 (left) to 1
// (right), gain and music volume from 0 to 1; values outside are clamped.
//
// A looped track streams from its file at first while a worker thread decodes it whole; once
// decoded (on the main thread's next frame) it plays on from the same place out of memory, and
// later starts of it play from memory at once, so keeping the music going costs a copy, not a
// decoder. Tracks longer than Options::musicInMemoryBytes decoded keep streaming.
//
// With the device closed (on request, for --mute and --nosound, or because the machine has no
// audio output) every call is still accepted and answered the same way and nothing is heard.
// Every call is reported to the trace with the events of the recording stand-in, so traces
// read the same with and without a window.
class MixerAudio : public eng::AudioOut {
public:
    struct Options {
        bool openDevice = true;
        int channels = 32;  // effects that can sound at once
        // The most a looped track may take decoded to be kept in memory (about 3 minutes).
        std::size_t musicInMemoryBytes = std::size_t{32} << 20;
    };

    explicit MixerAudio(eng::Engine& engine);
    MixerAudio(eng::Engine& engine, Options options);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    [[nodiscard]] float musicVolume() const override { return volume_; }
    [[nodiscard]] std::string musicTrack() const override { return track_; }

    [[nodiscard]] bool deviceOpen() const { return open_; }
    // Whether the effect with this id is still sounding (false with the device closed).
    [[nodiscard]] bool effectPlaying(int id) const;
    // Whether a background track is loaded and running (false with the device closed).
    [[nodiscard]] bool musicPlaying() const;
    // Whether the track that plays comes from memory (decoded whole) rather than its file.
    [[nodiscard]] bool musicFromMemory() const { return music_ && musicFromMemory_; }

private:
    [[nodiscard]] Mix_Chunk* chunk(const std::string& name);
    [[nodiscard]] bool findable(const std::string& name);
    void reportOnce(const std::string& name, const std::string& text);
    [[nodiscard]] int channelOf(int id) const;
    int nextId(int channel);
    // Starts the track from `wav` (a decoded copy), at `seconds` into it.
    bool playFromMemory(const std::shared_ptr<const DecodedTrack>& track, bool loop, double seconds);
    void decodeInBackground(const std::string& path, const std::string& file);
    void releaseMusic();

    eng::Engine& engine_;
    Options options_;
    bool open_ = false;
    bool sdlAudioInit_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> reported_;
    std::map<std::string, bool> findable_;  // with the device closed: whether the file exists
    std::vector<int> channelIds_;  // id of the effect each channel last started
    std::vector<unsigned> generations_;
    int closedIds_ = 0;  // ids handed out while the device is closed
    Mix_Music* music_ = nullptr;
    bool musicFromMemory_ = false;
    bool musicLoops_ = false;
    std::string track_;
    float volume_ = 1.0f;
    // Decoded tracks by name (read as WAVE files, in the device's format), and the one decoding.
    std::map<std::string, std::shared_ptr<const DecodedTrack>> decodedTracks_;
    std::thread decoder_;
    std::uint64_t musicStarts_ = 0;  // which start of a track a finished decoding belongs to
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // work posted by the decoder checks it
};

}  // namespace plat
