#pragma once
#include <limits>
#include <string>

namespace eng {

// The audio engine: sound effects, spoken lines and one background track.
// Paths are asset names; the implementation resolves them through the file lookup.
// Main thread only.
class AudioOut {
public:
    virtual ~AudioOut() = default;
    // Returns an id for the effect (0 when nothing could be played).
    virtual int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    // A spoken line: played once like an effect (its id stops it, and so does stopAllEffects),
    // and while one sounds the music steps back (engine/services/Ducking.h).
    virtual int playSpeech(const std::string& path, float gain) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    // Starts the track from its beginning, replacing the one that plays.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    // 0.0 to 1.0; the track keeps running at volume 0. Ducking lowers what is heard, not this.
    virtual void setMusicVolume(float volume) = 0;
    [[nodiscard]] virtual float musicVolume() const = 0;
    [[nodiscard]] virtual std::string musicTrack() const = 0;
    // Once a frame, with the frame's length: moves the music's ducking on.
    virtual void update(float seconds) { (void)seconds; }
    // How long update() may go uncalled without the music being heard wrong: none while a
    // spoken line sounds or the music is stepping back or returning (Engine::quietFor).
    [[nodiscard]] virtual double quietFor() const { return std::numeric_limits<double>::infinity(); }
};

}  // namespace eng
