#pragma once
#include <filesystem>

#include "platform/services/FileSettings.h"

namespace plat {

// The settings file in the page's persistent storage: the page mounts its folder from the
// browser's IndexedDB before the game starts; every write is handed to Module.persistSettings()
// of the page, which writes the folder back. Where the page has no persistent storage it plays
// with the file in memory only. Main thread only.
class BrowserSettings : public FileSettings {
public:
    using FileSettings::FileSettings;

protected:
    void written(const std::string& key) override;
};

}  // namespace plat
