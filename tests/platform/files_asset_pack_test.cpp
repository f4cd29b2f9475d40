#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files/AssetPack.h"
#include "services_support.h"

using services_test::ScratchDir;
using services_test::writeFile;
namespace fs = std::filesystem;

namespace {

// A complete one-file pack in `dir`.
void makePack(const fs::path& dir) {
    fs::create_directories(dir);
    writeFile(dir / "a.png", "abc");
    // The byte count must match the file: "abc" is 3 bytes.
    writeFile(dir / plat::kPackManifest, "# path\tbytes\na.png\t3\n");
}

// Which of the places wins, for an installed program, a moved one and one in its build folder.
TEST(AssetPack, PlacesAreTriedInOrderAndABuildTreeOnlyServesItsOwnProgram) {
    ScratchDir dir;
    const fs::path prefix = dir.path() / "prefix", build = dir.path() / "build", moved = dir.path() / "moved";
    makePack(prefix / "share/horsecare");
    makePack(build / "pack");
    makePack(moved / "share/horsecare");
    fs::create_directories(prefix / "bin");
    fs::create_directories(dir.path() / "copy");
    plat::PackPlaces places;
    places.fromBin = "../share/horsecare";
    places.installed = prefix / "share/horsecare";
    places.buildTree = build;
    places.buildPack = build / "pack";

    struct Case {
        fs::path executable;
        fs::path expected;
    };
    // For the moved program, bin/../share/horsecare leads to its own pack, which beats the
    // installed one. Paths compare by their text, so the root must come back without the "bin/.."
    // in it.
    const Case cases[] = {
        {prefix / "bin/horsecare", prefix / "share/horsecare"},
        {moved / "bin/horsecare", moved / "share/horsecare"},
        {build / "horsecare", build / "pack"},                         // before the installed pack
        {dir.path() / "copy/horsecare", prefix / "share/horsecare"},   // never another's build tree
    };
    for (const auto& c : cases) {
        places.executable = c.executable;
        const plat::PackLookup found = plat::findAssetPack(places);
        EXPECT_EQ(found.root, c.expected) << c.executable << ": " << found.error;
    }
    // An explicit choice is the only place looked at, even when it is not a pack.
    places.chosen = dir.path() / "copy";
    places.chosenBy = "--assets";
    // The executable is still the one in copy, which found the installed pack above, so an empty
    // root shows there was no fallback.
    const plat::PackLookup chosen = plat::findAssetPack(places);
    EXPECT_TRUE(chosen.root.empty());
    EXPECT_NE(chosen.error.find("(--assets): no pack-manifest.tsv"), std::string::npos) << chosen.error;
    EXPECT_EQ(chosen.error.find("prefix"), std::string::npos) << chosen.error;
}

TEST(AssetPack, DamagedManifestsAreRefused) {
    ScratchDir dir;
    const struct {
        const char* manifest;
        const char* problem;
    } cases[] = {
        {"a.png\t3\n", ""},
        {"", "lists no files"},
        {"a.png 3\n", "is damaged"},
        {"a.png\t3x\n", "is damaged"},
        {"\t3\n", "is damaged"},
        {"a.png\t4\nb.png\t1\n", "2 of its 2 files are missing or damaged (a.png, ...)"},
        {"a.png\t4\n", "its only file is missing or damaged (a.png)"},
        {"a.png\t3\nb.png\t1\n", "1 of its 2 files is missing or damaged (b.png)"},
        // The content's CRC-32: a file spoilt without changing its size is found.
        {"a.png\t3\t352441c2\n", ""},
        {"a.png\t3\t352441c3\n", "its only file is missing or damaged (a.png)"},
        {"a.png\t3\t352441c\n", "is damaged"},
        {"a.png\t3\t352441cg\n", "is damaged"},
        {"a.png\t3\t\n", "is damaged"},
        {"a.png\t\t3\n", "is damaged"},
        // Names that lead out of the pack are refused before anything is looked at there.
        {"a.png\t3\n../a.png\t3\n", "is damaged (it names ../a.png)"},
        {"/etc/passwd\t3\n", "is damaged (it names /etc/passwd)"},
    };
    writeFile(dir.path() / "a.png", "abc");
    for (const auto& c : cases) {
        writeFile(dir.path() / plat::kPackManifest, c.manifest);
        const std::string problem = plat::checkPack(dir.path());
        if (*c.problem == '\0') EXPECT_EQ(problem, "") << c.manifest;
        else EXPECT_NE(problem.find(c.problem), std::string::npos) << c.manifest << " -> " << problem;
    }
    // A manifest far larger than any pack needs is not read (sparse: it takes no disk), nor a FIFO.
    std::filesystem::resize_file(dir.path() / plat::kPackManifest, plat::kMaxManifestBytes + 1);
    EXPECT_NE(plat::checkPack(dir.path()).find("more than"), std::string::npos) << plat::checkPack(dir.path());
    std::filesystem::remove(dir.path() / plat::kPackManifest);
    ASSERT_EQ(::mkfifo((dir.path() / plat::kPackManifest).c_str(), 0600), 0);
    EXPECT_NE(plat::checkPack(dir.path()).find("is not a regular file"), std::string::npos);
}

}  // namespace
