#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace plat {

// The list of a pack's files that the pack builder writes into the pack's root, one
// "path<TAB>bytes<TAB>crc32" line each (the CRC-32 of the content as 8 hexadecimal digits; a
// row without it is checked by size alone; '#' lines are comments).
// Read only up to kMaxManifestBytes, far more than a pack of ten times as many files needs.
inline constexpr const char* kPackManifest = "pack-manifest.tsv";
inline constexpr std::uint64_t kMaxManifestBytes = std::uint64_t{4} << 20;

// The places an asset pack may be in. An explicit choice (the --assets option, else
// $HORSECARE_ASSETS) is the only place looked at. Otherwise, in order:
//   1. `fromBin` resolved against the running program's folder, so a moved prefix works;
//   2. `installed`, the pack of the prefix the program was built for;
//   3. `buildPack`, only for the program in `buildTree`, the folder it was built into.
// A program run where it was built tries its build's pack before the installed one, so a
// development build never picks up an older installed pack; a copy or installed program
// never reads a build tree.
struct PackPlaces {
    std::filesystem::path chosen;
    std::string chosenBy;  // how the choice was made, for messages ("--assets")
    std::filesystem::path executable;
    std::filesystem::path fromBin;
    std::filesystem::path installed;
    std::filesystem::path buildTree;
    std::filesystem::path buildPack;
};

struct PackLookup {
    std::filesystem::path root;  // the pack to use, or empty
    std::string error;           // when empty root: what is wrong and every place looked at
    bool damaged = false;        // a pack was found, but with files missing or damaged
};

// The first place that holds a pack (a folder with a manifest). That pack must be complete:
// every file its manifest lists present with its size and content; an incomplete or damaged
// one is an error, never skipped for a pack of another version.
[[nodiscard]] PackLookup findAssetPack(const PackPlaces& places);

// Empty when `dir` is a complete pack, else the problem in a few words.
[[nodiscard]] std::string checkPack(const std::filesystem::path& dir);

// This program's file (from /proc/self/exe), or empty when the system does not say.
[[nodiscard]] std::filesystem::path runningExecutable();

}  // namespace plat
