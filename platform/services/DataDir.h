#pragma once
#include <filesystem>
#include <string>

namespace plat {

// The folder that holds the player's stored state (settings, device id). In order of
// precedence: the explicit directory (the app's --data-dir), $HORSECARE_DATA_DIR,
// $XDG_DATA_HOME/horsecare, $HOME/.local/share/horsecare. Empty values and relative XDG
// paths are skipped, as the XDG rules ask. With none of these the current directory's
// "horsecare-data" serves, so the game still starts.
[[nodiscard]] std::filesystem::path dataDirectory(const std::string& explicitDir = {});

}  // namespace plat
