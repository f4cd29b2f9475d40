/*
 * Works out which folder holds the settings file and brings over a file left in the former data
 * folder. openSettingsDirectory() computes both folders from the explicit argument and the
 * environment, and takeOverSettings() moves the file and answers with the folder to use. This has
 * to run before FileSettings loads, or that run would start without the old values.
 */
#include "platform/services/DataDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/util/Log.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/FileSettings.h"

namespace plat {

namespace fs = std::filesystem;

namespace {
// Unset and empty variables both read as empty, so callers need only one test.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Mirrors the first two choices of settingsDirectory(). Another explicit source added there
// belongs here too, or old settings would be moved into a folder the user named.
bool named(const std::string& explicitDir) { return !explicitDir.empty() || !env("HORSECARE_DATA_DIR").empty(); }

// $XDG_<base>/horsecare when that is an absolute path, else $HOME/<fallback>/horsecare.
fs::path xdgFolder(const char* variable, const char* fallback) {
    if (std::string xdg = env(variable); !xdg.empty() && fs::path(xdg).is_absolute()) return fs::path(xdg) / "horsecare";
    if (std::string home = env("HOME"); !home.empty()) return fs::path(home) / fallback / "horsecare";
    return {};
}

void log(eng::Log* log, eng::LogLevel level, const std::string& text) {
    if (log) log->write(level, "settings", text);
}
}  // namespace

fs::path settingsDirectory(const std::string& explicitDir) {
    if (!explicitDir.empty()) return explicitDir;
    if (std::string d = env("HORSECARE_DATA_DIR"); !d.empty()) return d;
    if (fs::path dir = xdgFolder("XDG_CONFIG_HOME", ".config"); !dir.empty()) return dir;
    return "horsecare-data";
}

fs::path formerSettingsDirectory(const std::string& explicitDir) {
    if (named(explicitDir)) return {};
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

fs::path takeOverSettings(const fs::path& former, const fs::path& current, eng::Log* logTo) {
    if (former.empty() || former == current) return current;
    const fs::path from = former / FileSettings::kFileName;
    const fs::path to = current / FileSettings::kFileName;
    std::error_code ec;
    // Links are not followed, so even a dangling link under the target name counts as present and
    // is not replaced. A status error other than "not found" also leaves both places untouched.
    if (fs::symlink_status(to, ec).type() != fs::file_type::not_found) return current;
    if (!fs::is_regular_file(fs::symlink_status(from, ec))) return current;
    // The result is not tested here: if the folder cannot be made, the rename below fails and
    // overwrites ec.
    fs::create_directories(current, ec);
    fs::rename(from, to, ec);
    if (ec) {
        // Another file system: copy, then remove the old file.
        std::ifstream in(from, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        if (!in.good() && !in.eof()) error = "cannot read it";
        if (error.empty() && writeFileAtomically(to, text, error)) {
            // The old file goes only after the new one is completely written. If the removal
            // fails, the next start finds the target present and stops early.
            fs::remove(from, ec);
        } else {
            log(logTo, eng::LogLevel::Warning,
                "cannot move the settings from " + from.string() + " to " + to.string() + " (" + error +
                    "); they are kept where they are");
            // This run then reads and writes the old file, and the next start tries the move
            // again.
            return former;
        }
    }
    log(logTo, eng::LogLevel::Info, "moved the settings from " + from.string() + " to " + to.string());
    return current;
}

fs::path openSettingsDirectory(const std::string& explicitDir, eng::Log* log) {
    return takeOverSettings(formerSettingsDirectory(explicitDir), settingsDirectory(explicitDir), log);
}

}  // namespace plat
