/*
 * Maps the stored volume steps to playback gains and back into the settings store. Steps are
 * clamped when read and when written, so a stored value out of range still gives a valid index
 * into the gain table.
 */
#include "app/Volumes.h"

#include <algorithm>
#include <array>

#include "app/Settings.h"
#include "app/SpokenLines.h"
#include "engine/core/Engine.h"

namespace volumes {

namespace {
constexpr std::array<float, settingsKeys::kVolumeSteps + 1> kGains{0.0f, 0.25f, 0.5f, 1.0f};  // off, -12 dB, -6 dB, full

int clamped(int step) { return std::clamp(step, 0, settingsKeys::kVolumeSteps); }

}  // namespace

int step(Kind kind) {
    Settings settings;
    switch (kind) {
        case Kind::Music:
            // While the music is on, a stored 0 counts as 1, so 0 means switched off and nothing
            // else.
            return settings.read(settingsKeys::soundState) ? std::max(1, clamped(settings.read(settingsKeys::musicVolume))) : 0;
        case Kind::Voice: return clamped(settings.read(settingsKeys::voiceVolume));
        case Kind::Sounds: return clamped(settings.read(settingsKeys::soundsVolume));
    }
    return settingsKeys::kVolumeSteps;
}

void store(Kind kind, int step) {
    Settings settings;
    step = clamped(step);
    switch (kind) {
        case Kind::Music:
            settings.write(settingsKeys::soundState, step > 0);
            // Switching off keeps the old step: after 3 and then 0, musicGain() still gives 1.0.
            if (step > 0) settings.write(settingsKeys::musicVolume, step);
            break;
        case Kind::Voice: settings.write(settingsKeys::voiceVolume, step); break;
        case Kind::Sounds: settings.write(settingsKeys::soundsVolume, step); break;
    }
}

float gain(int step) { return kGains[static_cast<std::size_t>(clamped(step))]; }

float musicGain() { return gain(std::max(1, clamped(Settings().read(settingsKeys::musicVolume)))); }

bool isVoice(const std::string& path) { return isSpokenLine(path); }

float effectGain(const std::string& path) { return gain(step(isVoice(path) ? Kind::Voice : Kind::Sounds)); }

}  // namespace volumes
