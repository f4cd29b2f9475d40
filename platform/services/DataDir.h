#pragma once
#include <filesystem>
#include <string>

namespace eng {
class Log;
}

namespace plat {

// The folder of the settings file. In order of precedence: the explicit directory (the app's
// --data-dir), $HORSECARE_DATA_DIR, $XDG_CONFIG_HOME/horsecare, $HOME/.config/horsecare.
// Empty values and relative XDG paths are skipped, as the XDG rules ask. With none of these
// the current directory's "horsecare-data" serves, so the game still starts.
[[nodiscard]] std::filesystem::path settingsDirectory(const std::string& explicitDir = {});

// Where earlier versions kept the settings: $XDG_DATA_HOME/horsecare, else
// $HOME/.local/share/horsecare. Empty when the folder is named explicitly (argument or
// $HORSECARE_DATA_DIR): then there is nothing to take over.
[[nodiscard]] std::filesystem::path formerSettingsDirectory(const std::string& explicitDir = {});

// Moves the settings file of `former` into `current` when only `former` has one, so a player
// keeps the choices made with an earlier version; after that the old place is never read
// again. Other files of `former` stay. Returns the folder to use: `current`, or `former` for
// this run when the file could not be moved (nothing is lost). Logs what it did.
[[nodiscard]] std::filesystem::path takeOverSettings(const std::filesystem::path& former,
                                                     const std::filesystem::path& current, eng::Log* log);

// The settings folder of a run: settingsDirectory() after the one-time takeover.
[[nodiscard]] std::filesystem::path openSettingsDirectory(const std::string& explicitDir, eng::Log* log);

}  // namespace plat
