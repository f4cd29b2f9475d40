#include "platform/services/DataDir.h"

#include <cstdlib>

namespace plat {

namespace {
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
}  // namespace

std::filesystem::path dataDirectory(const std::string& explicitDir) {
    if (!explicitDir.empty()) return explicitDir;
    if (std::string d = env("HORSECARE_DATA_DIR"); !d.empty()) return d;
    if (std::string xdg = env("XDG_DATA_HOME"); !xdg.empty() && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "horsecare";
    }
    if (std::string home = env("HOME"); !home.empty()) {
        return std::filesystem::path(home) / ".local" / "share" / "horsecare";
    }
    return "horsecare-data";
}

}  // namespace plat
