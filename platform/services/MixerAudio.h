#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/AudioOut.h"
#include "engine/services/Ducking.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {
class Engine;
}

namespace plat {

struct DecodedTrack;
class StderrCapture;

// Sound effects and one background track through SDL2_mixer.
//
// Names are asset names, read through the engine's file lookup (FileLookup::read) and decoded
// from memory. A name that is missing, refused or cannot be decoded plays nothing and is logged
// once, with whatever the decoder printed to standard error in that line. Effects are decoded
// whole and cached by name, so one longer than `maxEffectSeconds` is refused (its length is
// asked of the decoder first, and checked again once decoded); the music streams as it plays.
// The cache holds at most `effectsInMemoryBytes` of decoded sound: beyond it the effects played
// longest ago that are not sounding are let go, and decoded again when next played.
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
//
// A track nobody hears (volume 0) is paused. Once nothing has sounded for kRestAfterSeconds of
// the game's time (no effect, no line, no music heard), the device is closed, so that its thread
// stops waking to mix silence; the next effect, line, track or turning up the music opens it
// again (and the paused track goes on where it was). Not in a web page, which may open its
// audio only inside a touch.
// Every call is reported to the trace with the events of the recording stand-in, so traces
// read the same with and without a window.
//
// While a spoken line sounds the music steps back (eng::Ducking, moved on by update() once a
// frame); what is heard is the music volume times the ducking's gain, musicVolume() stays the
// volume that was set.
class MixerAudio : public eng::AudioOut {
public:
    struct Options {
        bool openDevice = true;
        int channels = 32;  // effects that can sound at once
        double maxEffectSeconds = 60;  // longer effects and voices are refused
        // Decoded effects kept for playing again (a whole game's sounds decoded take about 21 MiB).
        std::size_t effectsInMemoryBytes = std::size_t{4} << 20;
        // The most a looped track may take decoded to be kept in memory (about 3 minutes).
        std::size_t musicInMemoryBytes = std::size_t{32} << 20;
    };
    // More than any sound file of the game takes, even as uncompressed WAV.
    static constexpr std::uint64_t kMaxSoundFileBytes = std::uint64_t{32} << 20;

    explicit MixerAudio(eng::Engine& engine);
    MixerAudio(eng::Engine& engine, Options options);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    int playSpeech(const std::string& path, float gain) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    [[nodiscard]] float musicVolume() const override { return volume_; }
    [[nodiscard]] std::string musicTrack() const override { return track_; }
    void update(float seconds) override;

    [[nodiscard]] bool deviceOpen() const { return open_; }
    // Whether the effect with this id is still sounding (false with the device closed).
    [[nodiscard]] bool effectPlaying(int id) const;
    // Whether a background track is loaded and running (false with the device closed).
    [[nodiscard]] bool musicPlaying() const;
    // Whether it is held where it is because nobody can hear it (volume 0): the mixer then
    // neither decodes nor copies it.
    [[nodiscard]] bool musicPaused() const;
    // Whether the device rests (closed while nothing sounds; see above).
    [[nodiscard]] bool resting() const { return resting_; }
    static constexpr double kRestAfterSeconds = 10;
    // Whether a spoken line is sounding, and the gain the ducking gives the music now.
    [[nodiscard]] bool speaking() const;
    [[nodiscard]] float duckGain() const { return ducking_.gain(); }
    // No quiet while a line sounds or the ducking fades: update() must see each frame.
    [[nodiscard]] double quietFor() const override;
    // Bytes of decoded effects held by the cache.
    [[nodiscard]] std::size_t effectBytes() const { return effectBytes_; }
    // Whether the track that plays comes from memory (decoded whole) rather than its file.
    [[nodiscard]] bool musicFromMemory() const { return music_ && musicFromMemory_; }

private:
    // The sample rate, format and channels the device was opened with.
    struct DeviceFormat {
        int rate = 0, channels = 0;
        std::uint16_t format = 0;
        bool operator==(const DeviceFormat&) const = default;
    };
    static constexpr double kRestSlack = 1e-6;  // frame intervals add up with rounding

    // Opens the mixer on the device; false with SDL_mixer's error.
    bool openDevice(StderrCapture& capture);
    // Nothing sounds, nor will without a call: the device is closed until wake().
    [[nodiscard]] bool silent() const;
    void rest();
    // Opens the resting device again; `withMusic`: the paused track goes on where it was.
    void wake(bool withMusic);
    // Plays the track from `seconds` on, from memory where it is decoded and looped.
    void startTrack(const std::string& path, bool loop, double seconds);
    [[nodiscard]] Mix_Chunk* chunk(const std::string& name);
    // Lets go of the effects played longest ago, not sounding and not `keep`, while the cache
    // holds more than its budget.
    void trimEffects(const Mix_Chunk* keep);
    // Lets go of every decoded effect (at the end, or when the device's format changed).
    void freeEffects();
    [[nodiscard]] Mix_Chunk* decodeEffect(const std::string& name, const std::string& bytes);
    [[nodiscard]] double decodedSeconds(const Mix_Chunk& c) const;
    [[nodiscard]] bool findable(const std::string& name);
    void reportOnce(const std::string& name, const std::string& text);
    [[nodiscard]] int channelOf(int id) const;
    int nextId(int channel);
    int start(const std::string& path, bool loop, float pitch, float pan, float gain, bool speech);
    void applyMusicVolume();
    // Starts the track from `wav` (a decoded copy), at `seconds` into it.
    bool playFromMemory(const std::shared_ptr<const DecodedTrack>& track, bool loop, double seconds);
    // Decodes `file` (the track's bytes, a copy for the worker) into memory.
    void decodeInBackground(const std::string& path, std::string file);
    void releaseMusic();

    eng::Engine& engine_;
    Options options_;
    bool open_ = false;
    bool sdlAudioInit_ = false;
    struct CachedEffect {
        Mix_Chunk* chunk = nullptr;  // null: it cannot be played (not decoded again)
        std::uint64_t lastPlayed = 0;
    };
    std::map<std::string, CachedEffect> chunks_;
    std::size_t effectBytes_ = 0;
    std::uint64_t plays_ = 0;
    bool resting_ = false;
    double silentFor_ = 0;  // seconds of the game's time nothing sounded
    double restAt_ = -1;    // where the track paused when the device went to rest (-1: none)
    DeviceFormat deviceFormat_;  // what the device was opened with first
    std::atomic<bool> decoding_{false};  // a track is being decoded in the device's format
    std::set<std::string> reported_;
    std::map<std::string, bool> findable_;  // with the device closed: whether the file exists
    std::vector<int> channelIds_;  // id of the effect each channel last started
    std::vector<unsigned> generations_;
    int closedIds_ = 0;  // ids handed out while the device is closed
    Mix_Music* music_ = nullptr;
    std::string musicBytes_;  // the file music_ streams from
    std::string track_;
    float volume_ = 1.0f;
    std::vector<int> speechIds_;  // spoken lines started and maybe still sounding
    eng::Ducking ducking_;
    int heardVolume_ = -1;  // the music volume last given to the mixer
    bool musicFromMemory_ = false;
    bool musicLoops_ = false;
    // Decoded tracks by name (read as WAVE files, in the device's format), and the one decoding.
    std::map<std::string, std::shared_ptr<const DecodedTrack>> decodedTracks_;
    std::thread decoder_;
    std::uint64_t musicStarts_ = 0;  // which start of a track a finished decoding belongs to
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // work posted by the decoder checks it
};

}  // namespace plat
