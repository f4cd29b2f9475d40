#pragma once
#include <string>

// The three volumes a grown-up sets in the parents' corner, each a step from 0 (off) to
// settingsKeys::kVolumeSteps, kept in the settings store. The music's step is 0 while the sound
// button has the music off ("soundState"), and its own stored step while on, so the two agree.
// Spoken lines are those of app/SpokenLines.h; every other effect is a sound.
namespace volumes {

enum class Kind { Music, Voice, Sounds };

[[nodiscard]] int step(Kind kind);
// Stores the step (clamped); the music's 0 switches the music off and any other on. It does not
// touch the audio: the music service applies it (Music::setMusicStep).
void store(Kind kind, int step);
// 0, a quiet, a middle and the full gain.
[[nodiscard]] float gain(int step);
// The gain of the music's step while it is on.
[[nodiscard]] float musicGain();
[[nodiscard]] bool isVoice(const std::string& path);
// The gain an effect plays with: the voice's or the sounds' step.
[[nodiscard]] float effectGain(const std::string& path);

}  // namespace volumes
