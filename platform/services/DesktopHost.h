#pragma once
#include <filesystem>
#include <string>

namespace eng {
class HostBridge;
class Log;
}  // namespace eng

namespace plat {

// The desktop's side of the host bridge. Registers on `bridge`:
//   "getUniqueID" "()Ljava/lang/String;"  the device id kept in <dataDir>/device-id, made at
//                                          random on first use; never logged nor traced
//   "loadAd" "(I)V", "showAd" "(I)V"       no advertisements on a desktop: they do nothing
//                                          (the bridge's call already reports them to the trace)
// When the id file cannot be read or written the id is still made and kept for this run.
void registerDesktopHost(eng::HostBridge& bridge, const std::filesystem::path& dataDir, eng::Log* log);

// The device id stored in `dataDir`, made and stored there first when missing or unusable.
[[nodiscard]] std::string loadOrCreateDeviceId(const std::filesystem::path& dataDir, eng::Log* log);

}  // namespace plat
