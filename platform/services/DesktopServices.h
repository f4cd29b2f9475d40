#pragma once
#include <filesystem>
#include <string>

namespace eng {
class Engine;
}

namespace plat {

struct DesktopServiceOptions {
    std::string dataDir;       // --data-dir; empty: see settingsDirectory()
    bool audioDevice = true;   // false for --mute and --nosound
    bool verbose = false;      // --verbose
};

// Plugs the desktop back-ends into the engine: log verbosity, the settings file, the mixer,
// the HTTP client and the host methods. Returns the settings folder in use.
std::filesystem::path installDesktopServices(eng::Engine& engine, const DesktopServiceOptions& options);

// Plugs in the settings file of `dataDir` (see settingsDirectory(), after the one-time move of
// an earlier version's file). Without a home for it the settings are kept in memory for the
// run, with one line saying so, and the folder returned is empty. With `savePerFrame` the writes
// of one frame are saved together at the start of the next (FileSettings::saveOncePerFrame).
std::filesystem::path installSettings(eng::Engine& engine, const std::string& dataDir, bool savePerFrame = false);

}  // namespace plat
