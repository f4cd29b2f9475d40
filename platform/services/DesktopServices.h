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

}  // namespace plat
