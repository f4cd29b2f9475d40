#include "platform/files/AssetPack.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/files/FileLookup.h"
#include "engine/files/ReadFile.h"
#include "engine/util/Excerpt.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

struct Place {
    fs::path dir;
    std::string what;
};

// True when `a` and `b` name the same folder.
bool sameFolder(const fs::path& a, const fs::path& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

std::vector<Place> placesOf(const PackPlaces& p) {
    if (!p.chosen.empty()) return {{p.chosen, p.chosenBy.empty() ? "chosen" : p.chosenBy}};
    std::vector<Place> out;
    if (!p.executable.empty() && !p.fromBin.empty()) {
        out.push_back({(p.executable.parent_path() / p.fromBin).lexically_normal(), "beside the program"});
    }
    const bool development = !p.buildPack.empty() && sameFolder(p.executable.parent_path(), p.buildTree);
    if (development) out.push_back({p.buildPack, "the build tree"});
    if (!p.installed.empty()) out.push_back({p.installed, "the install prefix"});
    // Drop places named twice (a program installed into the prefix it was built for).
    std::vector<Place> unique;
    for (auto& place : out) {
        bool seen = false;
        for (const auto& u : unique) seen = seen || u.dir == place.dir;
        if (!seen) unique.push_back(std::move(place));
    }
    return unique;
}

}  // namespace

std::string checkPack(const fs::path& dir) {
    const eng::FileRead manifest = eng::readRegularFile(dir / kPackManifest, kMaxManifestBytes);
    if (manifest.status == eng::FileRead::Status::Missing) return std::string("it has no ") + kPackManifest;
    if (!manifest.ok()) return std::string("its ") + kPackManifest + " " + manifest.why;
    const std::string damaged = std::string("its ") + kPackManifest + " is damaged";
    std::size_t listed = 0;
    std::size_t bad = 0;
    std::string first;
    const std::string_view text = manifest.bytes;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t stop = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, stop - start);
        start = stop + 1;
        if (line.empty() || line[0] == '#') continue;
        // "path<TAB>bytes", and any further columns after another tab.
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0) return damaged;
        const std::string_view size = line.substr(tab + 1, line.find('\t', tab + 1) - (tab + 1));
        std::uintmax_t want = 0;
        if (size.empty() ||
            std::from_chars(size.data(), size.data() + size.size(), want).ptr != size.data() + size.size()) {
            return damaged;
        }
        const std::string name(line.substr(0, tab));
        // A name that would lead out of the pack is never looked at.
        if (!eng::FileLookup::isSafeName(name)) return damaged + " (it names " + eng::excerpt(name) + ")";
        ++listed;
        const fs::path file = dir / name;
        std::error_code ec;
        const bool ok = fs::is_regular_file(file, ec) && fs::file_size(file, ec) == want && !ec;
        if (!ok && bad++ == 0) first = eng::excerpt(name);
    }
    if (listed == 0) return std::string("its ") + kPackManifest + " lists no files";
    if (bad > 0) {
        return std::to_string(bad) + " of its " + std::to_string(listed) + " files are missing or damaged (" + first +
               (bad > 1 ? ", ..." : "") + ")";
    }
    return {};
}

PackLookup findAssetPack(const PackPlaces& places) {
    const std::vector<Place> candidates = placesOf(places);
    std::string looked;
    for (const auto& place : candidates) {
        std::error_code ec;
        std::string problem;
        if (!fs::is_directory(place.dir, ec)) {
            problem = "not there";
        } else if (!fs::exists(place.dir / kPackManifest, ec)) {
            problem = std::string("no ") + kPackManifest + ", so not an asset pack";
        } else if (std::string incomplete = checkPack(place.dir); !incomplete.empty()) {
            return {{}, "the asset pack in " + place.dir.string() + " (" + place.what + ") is incomplete: " + incomplete +
                            ". Reinstall the game, or rebuild the pack."};
        } else {
            return {place.dir, {}};
        }
        looked += "\n  " + place.dir.string() + " (" + place.what + "): " + problem;
    }
    return {{}, "no asset pack found. Looked in:" + looked +
                    "\nName one with --assets DIR or HORSECARE_ASSETS=DIR."};
}

fs::path runningExecutable() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

}  // namespace plat
