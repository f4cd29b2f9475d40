#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace eng {
class Log;
}

namespace plat {

// The folder of the settings file. In order of precedence: the explicit directory (the app's
// --data-dir), $HORSECARE_DATA_DIR, $XDG_CONFIG_HOME/horsecare, $HOME/.config/horsecare.
// Empty values and relative XDG paths are skipped, as the XDG rules ask. With none of these
// (no home) it is empty: the settings are then kept in memory, never in whatever folder the
// game was started from.
[[nodiscard]] std::filesystem::path settingsDirectory(const std::string& explicitDir = {});

// Where earlier versions kept the settings: $XDG_DATA_HOME/horsecare, else
// $HOME/.local/share/horsecare. Empty when the folder is named explicitly (argument or
// $HORSECARE_DATA_DIR): then there is nothing to take over.
[[nodiscard]] std::filesystem::path formerSettingsDirectory(const std::string& explicitDir = {});

// For tests: how the takeover behaves where the folders lie on two file systems.
struct SettingsMoveHooks {
    bool forceCopy = false;           // copy and remove, as across file systems
    std::function<bool()> afterCopy;  // false stops there, as a kill would
};

// Moves the settings file of `former` into `current`, so a player keeps the choices made with
// an earlier version; after that the old place is never read again. Other files of `former`
// stay. An old file that is a symbolic link is followed (its content moves, the link goes, the
// file it points to stays). A valid old file wins over an empty or unusable new one (which is
// kept aside when it has content). Across file systems the new file is written atomically
// before the old one is removed; an old file left behind by a kill in between, whose content
// the new one already has, is removed on the next start. Returns the folder to use: `current`,
// or `former` for this run when the file could not be moved (nothing is lost). Each outcome is
// logged once.
[[nodiscard]] std::filesystem::path takeOverSettings(const std::filesystem::path& former,
                                                     const std::filesystem::path& current, eng::Log* log,
                                                     const SettingsMoveHooks& hooks = {});

// The settings folder of a run: settingsDirectory() after the one-time takeover; empty when
// there is no home for it.
[[nodiscard]] std::filesystem::path openSettingsDirectory(const std::string& explicitDir, eng::Log* log);

}  // namespace plat
