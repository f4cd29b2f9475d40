#include "app/Volumes.h"

#include <algorithm>
#include <array>
#include <set>
#include <sstream>

#include "app/Settings.h"
#include "engine/core/Engine.h"

namespace volumes {

namespace {
constexpr std::array<float, settingsKeys::kVolumeSteps + 1> kGains{0.0f, 0.25f, 0.5f, 1.0f};  // off, -12 dB, -6 dB, full
constexpr const char* kVoiceList = "sounds/voice.txt";

int clamped(int step) { return std::clamp(step, 0, settingsKeys::kVolumeSteps); }

// The spoken lines of the pack in use, read once a pack.
const std::set<std::string>& voiceLines() {
    static std::string root;
    static std::set<std::string> lines;
    eng::Engine& engine = *eng::Engine::current();
    const std::string now = engine.files.root().string();
    if (now != root) {
        root = now;
        lines.clear();
        std::istringstream text(engine.files.readText(kVoiceList).value_or(""));
        for (std::string line; std::getline(text, line);) {
            if (!line.empty() && line[0] != '#') lines.insert(line);
        }
    }
    return lines;
}
}  // namespace

int step(Kind kind) {
    Settings settings;
    switch (kind) {
        case Kind::Music:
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
            if (step > 0) settings.write(settingsKeys::musicVolume, step);
            break;
        case Kind::Voice: settings.write(settingsKeys::voiceVolume, step); break;
        case Kind::Sounds: settings.write(settingsKeys::soundsVolume, step); break;
    }
}

float gain(int step) { return kGains[static_cast<std::size_t>(clamped(step))]; }

float musicGain() { return gain(std::max(1, clamped(Settings().read(settingsKeys::musicVolume)))); }

bool isVoice(const std::string& path) {
    const auto& lines = voiceLines();
    return lines.count(path) || lines.count("sounds/" + path);
}

float effectGain(const std::string& path) { return gain(step(isVoice(path) ? Kind::Voice : Kind::Sounds)); }

}  // namespace volumes
