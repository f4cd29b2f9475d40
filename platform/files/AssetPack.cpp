/*
 * Finds the asset pack to run from and checks that it is whole. placesOf() turns the configured
 * paths into an ordered list, findAssetPack() settles on the first folder with a manifest, and
 * checkPack() holds each row of that manifest against the file on disk. Problems come back as text
 * for the user, and the file-system queries report through error codes instead of throwing.
 */
#include "platform/files/AssetPack.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <optional>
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
    // Compares the folders themselves, so a symbolic link or another spelling still matches. On an
    // error the answer is false.
    return fs::equivalent(a, b, ec);
}

std::vector<Place> placesOf(const PackPlaces& p) {
    if (!p.chosen.empty()) return {{p.chosen, p.chosenBy.empty() ? "chosen" : p.chosenBy}};
    std::vector<Place> out;
    // With a program at /opt/g/bin/play and a fromBin of ../share/g this gives /opt/g/share/g. The
    // ".." is removed from the text alone, without following links.
    if (!p.executable.empty() && !p.fromBin.empty()) {
        out.push_back({(p.executable.parent_path() / p.fromBin).lexically_normal(), "beside the program"});
    }
    // An unknown executable has an empty parent path, which sameFolder() refuses, so the build
    // tree is then left out.
    const bool development = !p.buildPack.empty() && sameFolder(p.executable.parent_path(), p.buildTree);
    if (development) out.push_back({p.buildPack, "the build tree"});
    if (!p.installed.empty()) out.push_back({p.installed, "the install prefix"});
    // Drop places named twice (a program installed into the prefix it was built for).
    std::vector<Place> unique;
    for (auto& place : out) {
        bool seen = false;
        // The earlier entry stays, and with it its rank and its description.
        for (const auto& u : unique) seen = seen || u.dir == place.dir;
        if (!seen) unique.push_back(std::move(place));
    }
    return unique;
}

// One manifest row: "path<TAB>bytes", or "path<TAB>bytes<TAB>crc32" (8 hexadecimal digits).
struct Row {
    std::string path;
    std::uintmax_t bytes = 0;
    std::optional<std::uint32_t> crc;
};

std::optional<Row> parseRow(const std::string& line) {
    Row row;
    const auto tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) return std::nullopt;
    row.path = line.substr(0, tab);
    const char* p = line.data() + tab + 1;
    const char* end = line.data() + line.size();
    // Stops at the first character that is no digit and reports overflow in ec. What follows must
    // be the end of the line or a tab, so a row ending in a carriage return is refused.
    const auto size = std::from_chars(p, end, row.bytes);
    if (size.ec != std::errc() || size.ptr == p) return std::nullopt;
    if (size.ptr == end) return row;
    // Nine characters are the tab and exactly eight digits.
    if (*size.ptr != '\t' || end - size.ptr != 9) return std::nullopt;
    std::uint32_t crc = 0;
    const auto sum = std::from_chars(size.ptr + 1, end, crc, 16);
    if (sum.ec != std::errc() || sum.ptr != end) return std::nullopt;
    row.crc = crc;
    return row;
}

// Whether the file is there, of that size and, where the row has one, that checksum.
bool fileMatches(const fs::path& file, const Row& row) {
    std::error_code ec;
    // The cheap tests come first, so a file of the wrong size is not read. ec is looked at last
    // because file_size() reports its failure there.
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) != row.bytes || ec) return false;
    if (!row.crc) return true;
    const eng::FileRead read = eng::readRegularFile(file, row.bytes);
    // The size is compared again, since the file may have changed after the first look.
    if (!read.ok() || read.bytes.size() != row.bytes) return false;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t at = 0; at < read.bytes.size();) {
        // zlib takes the length as a uInt, so large content goes in pieces of at most 1 GiB: 2.5
        // GiB takes three rounds.
        const auto n = static_cast<uInt>(std::min<std::size_t>(read.bytes.size() - at, 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(read.bytes.data() + at), n);
        at += n;
    }
    return static_cast<std::uint32_t>(crc) == *row.crc;
}

}  // namespace

// A malformed row or an unsafe name ends the check at once, because the manifest itself is then in
// doubt. Files that do not match are counted to the end, so the message can give their number.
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
        // A last line without a newline runs to the end of the text; start then passes the size
        // and the loop stops.
        const std::size_t stop = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, stop - start);
        start = stop + 1;
        if (line.empty() || line[0] == '#') continue;
        const std::optional<Row> row = parseRow(std::string(line));
        if (!row) return damaged;
        // A name that would lead out of the pack is never looked at.
        if (!eng::FileLookup::isSafeName(row->path)) return damaged + " (it names " + eng::excerpt(row->path) + ")";
        ++listed;
        // bad rises only on a mismatch, and the test for 0 keeps the first such name.
        if (!fileMatches(dir / row->path, *row) && bad++ == 0) first = eng::excerpt(row->path);
    }
    // Without this a manifest of comments alone would pass as a complete pack.
    if (listed == 0) return std::string("its ") + kPackManifest + " lists no files";
    if (bad > 0) {
        // Two bad files of ten read "2 of its 10 files are missing or damaged (name, ...)".
        const std::string which = listed == 1 ? "its only file" : std::to_string(bad) + " of its " + std::to_string(listed) + " files";
        return which + (bad == 1 ? " is" : " are") + " missing or damaged (" + first + (bad > 1 ? ", ..." : "") + ")";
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
            // Returns without trying the later places, and drops the notes gathered on earlier
            // ones.
            return {{}, "the asset pack in " + place.dir.string() + " (" + place.what + ") is incomplete: " + incomplete +
                            ". Reinstall the game, or rebuild the pack.", true};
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
    // An empty path makes placesOf() skip both the folder beside the program and the build tree.
    return ec ? fs::path() : exe;
}

}  // namespace plat
