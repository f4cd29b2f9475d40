#include "platform/services/DataDir.h"

#include <cstdlib>
#include <system_error>

#include "engine/files/ReadFile.h"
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
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

fs::path formerSettingsDirectory(const std::string& explicitDir) {
    if (named(explicitDir)) return {};
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

namespace {

// A settings file as the takeover sees it.
struct Held {
    bool present = false;  // something is under the name
    bool link = false;     // a symbolic link
    bool regular = false;  // a regular file (after following a link)
    std::string content;   // when regular and readable
    std::string problem;   // why its content cannot be loaded; empty when it can
};

Held look(const fs::path& file) {
    Held h;
    std::error_code ec;
    const fs::file_status own = fs::symlink_status(file, ec);
    if (ec || own.type() == fs::file_type::not_found) return h;
    h.present = true;
    h.link = own.type() == fs::file_type::symlink;
    eng::FileRead read = eng::readRegularFile(file, FileSettings::kMaxFileBytes);
    h.regular = read.ok();
    if (!read.ok()) {
        h.problem = read.why;
        return h;
    }
    h.content = std::move(read.bytes);
    h.problem = FileSettings::problemWith(h.content);
    return h;
}

}  // namespace

fs::path takeOverSettings(const fs::path& former, const fs::path& current, eng::Log* logTo,
                          const SettingsMoveHooks& hooks) {
    if (former.empty() || current.empty() || former == current) return current;
    const fs::path from = former / FileSettings::kFileName;
    const fs::path to = current / FileSettings::kFileName;
    const Held old = look(from);
    if (!old.present || !old.regular) return current;  // nothing, or nothing that can be read without blocking
    const Held now = look(to);
    std::error_code ec;
    const std::string what =
        old.link ? from.string() + " (a link to " + fs::read_symlink(from, ec).string() + ")" : from.string();
    if (now.present) {
        if (!now.regular) return current;  // a folder or FIFO: the store itself says what is wrong
        // A move cut short by a kill leaves the old copy behind.
        if (now.content == old.content) {
            if (fs::remove(from, ec)) {
                log(logTo, eng::LogLevel::Info, "removed " + what + ", whose settings " + to.string() + " already has");
            }
            return current;
        }
        // Otherwise the new file holds the newer choices, unless it is empty or unusable and the old one is not.
        if (now.problem.empty() || !old.problem.empty()) return current;
        if (!now.content.empty()) {
            const fs::path aside = FileSettings::asideName(to);
            fs::rename(to, aside, ec);
            if (ec) return current;
            log(logTo, eng::LogLevel::Warning,
                "cannot use " + to.string() + " (" + now.problem + "); moved it to " + aside.string() +
                    " and took the settings of " + what);
        }
    }
    fs::create_directories(current, ec);
    ec.clear();
    if (!old.link && !hooks.forceCopy) fs::rename(from, to, ec);
    if (old.link || hooks.forceCopy || ec) {
        // Another file system, or a link: the new file first, whole, then the old one goes.
        std::string error;
        if (!writeFileAtomically(to, old.content, error)) {
            log(logTo, eng::LogLevel::Warning,
                "cannot move the settings from " + what + " to " + to.string() + " (" + error +
                    "); they are kept where they are");
            return former;
        }
        if (hooks.afterCopy && !hooks.afterCopy()) return current;
        fs::remove(from, ec);
    }
    log(logTo, eng::LogLevel::Info, "moved the settings from " + what + " to " + to.string());
    return current;
}

fs::path openSettingsDirectory(const std::string& explicitDir, eng::Log* log) {
    return takeOverSettings(formerSettingsDirectory(explicitDir), settingsDirectory(explicitDir), log);
}

}  // namespace plat
