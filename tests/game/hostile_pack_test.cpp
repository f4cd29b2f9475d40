// Hostile packs: the whole game played at random on copies of the real pack in which files were
// deleted, truncated, replaced by garbage, by FIFOs, by symbolic links out of the pack, and by
// pictures claiming 16384 x 16384 pixels. No crash (the sanitizers), no hang, no problem logged
// twice, and not one file outside the pack opened (watched with inotify). The first seed's
// opening is then played again by the program itself in the real window, where the icon and
// the sounds are read too, on the same pack with a manifest that matches it (a pack that lies
// consistently) and an icon that is a FIFO.
//
// HORSECARE_HOSTILE_SEEDS=1,2,3, HORSECARE_HOSTILE_ACTIONS=N and HORSECARE_HOSTILE_WINDOW_ACTIONS=N
// (0: no window run) choose the runs.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "engine/script/ScriptRunner.h"
#include "game_fixture.h"
#include "random_play.h"

namespace {

namespace fs = std::filesystem;

// Copies the pack to `dir` and spoils about a fifth of its files; returns what was done to which.
std::map<std::string, std::string> spoil(const fs::path& pack, const fs::path& dir, const fs::path& outside,
                                         std::uint32_t seed) {
    fs::copy(pack, dir, fs::copy_options::recursive);
    std::vector<fs::path> files;
    // The list is complete before any file is touched, because the steps below delete and replace
    // files and a walk still under way could miss or repeat some.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    // A directory walk has no fixed order, so without the sort the same seed could spoil different
    // files on another machine or run.
    std::sort(files.begin(), files.end());
    std::mt19937 rng(seed);
    std::shuffle(files.begin(), files.end(), rng);
    std::map<std::string, std::string> done;
    // Each of the six kinds of damage gets a thirtieth of the files, but at least one: 600 files
    // give 20 a kind, so at most 120 are spoilt.
    const std::size_t share = std::max<std::size_t>(1, files.size() / 30);
    std::size_t next = 0;
    // `next` runs on from one call to the following, so no file is spoilt twice. A file that `fn`
    // turns down is used up all the same and left out of the result; no other takes its place.
    auto take = [&](const char* what, auto&& fn) {
        for (std::size_t i = 0; i < share && next < files.size(); ++i, ++next) {
            const fs::path& f = files[next];
            if (!fn(f)) continue;
            done[fs::relative(f, dir).string()] = what;
        }
    };
    take("deleted", [](const fs::path& f) { return fs::remove(f); });
    // Keeps 0 to 99 percent of the bytes: a draw of 37 cuts a file of 2000 bytes to 740, and a
    // draw of 0 leaves it empty.
    take("truncated", [&](const fs::path& f) {
        fs::resize_file(f, fs::file_size(f) * (rng() % 100) / 100);
        return true;
    });
    // Up to 4095 random bytes under the old name, so the extension still promises a picture or a
    // sound. The length can be 0.
    take("garbage", [&](const fs::path& f) {
        std::string junk(rng() % 4096, '\0');
        for (auto& c : junk) c = static_cast<char>(rng());
        std::ofstream(f, std::ios::binary | std::ios::trunc) << junk;
        return true;
    });
    // Pictures only. The chunks and checksums are well formed, so nothing but the stated size is
    // out of the ordinary. Other files in this share stay as they were.
    take("oversized", [&](const fs::path& f) {
        if (f.extension() != ".png") return false;
        std::ofstream(f, std::ios::binary | std::ios::trunc) << GameFixture::pngOfSize(16384, 16384);
        return true;
    });
    // The file has to go first, since mkfifo fails on a path that exists. A plain open for reading
    // waits on a FIFO until somebody writes to it, and nobody does here, so a careless open shows
    // up as a hang.
    take("fifo", [](const fs::path& f) { return fs::remove(f) && ::mkfifo(f.c_str(), 0600) == 0; });
    // One target serves all links of the same extension, and it is copied before the original is
    // removed. Its content is intact, so a followed link would load without complaint and only the
    // inotify watch can tell.
    take("link out", [&](const fs::path& f) {
        const fs::path target = outside / ("copy" + f.extension().string());
        if (!fs::exists(target)) fs::copy_file(f, target);
        fs::remove(f);
        fs::create_symlink(target, f);
        return true;
    });
    return done;
}

// Each line written once, and each file named by one line only (a refusal and a "missing" for
// the same file would be two lines for one problem).
void expectOneLineAProblem(const std::map<std::string, int>& problems) {
    std::map<std::string, std::string> byName;
    for (const auto& [line, n] : problems) {
        EXPECT_EQ(n, 1) << line;
        const auto end = line.rfind('"');
        const auto start = end == std::string::npos || end == 0 ? std::string::npos : line.rfind('"', end - 1);
        if (start == std::string::npos) continue;
        const std::string name = line.substr(start + 1, end - start - 1);
        const auto [it, fresh] = byName.emplace(name, line);
        EXPECT_TRUE(fresh) << "two lines for " << name << ":\n  " << it->second << "\n  " << line;
    }
}

// A manifest that lists the spoilt pack as it is now, so the program accepts it.
void rewriteManifest(const fs::path& pack) {
    std::ostringstream out;
    out << "# path\tbytes\n";
    for (const auto& e : fs::recursive_directory_iterator(pack)) {
        std::error_code ec;
        if (!fs::is_regular_file(e.path(), ec) || e.path().filename() == "pack-manifest.tsv") continue;
        out << e.path().lexically_relative(pack).generic_string() << '\t' << fs::file_size(e.path(), ec) << '\n';
    }
    std::ofstream(pack / "pack-manifest.tsv", std::ios::trunc) << out.str();
}

int watchFolder(const fs::path& dir) {
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch >= 0) ::inotify_add_watch(watch, dir.c_str(), IN_OPEN | IN_ACCESS);
    return watch;
}

// Whether nothing was opened in the watched folder; closes the watch.
bool nothingOpened(int watch) {
    char buf[4096];
    const ssize_t n = ::read(watch, buf, sizeof buf);
    ::close(watch);
    return n <= 0;
}

// The program in the window on the spoilt pack, replaying `lines`; its warnings and errors by text.
void playInTheWindow(const fs::path& work, std::uint32_t seed, const std::string& lines) {
#ifdef HORSECARE_PROGRAM
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::cout << "hostile pack: no display, no window run\n";
        return;
    }
    SCOPED_TRACE("in the window");
    const fs::path pack = work / "pack";
    const fs::path icon = pack / "icons/horsecare-128.png";
    fs::remove(icon);
    ASSERT_EQ(::mkfifo(icon.c_str(), 0600), 0);
    rewriteManifest(pack);
    std::ofstream(work / "window.script") << lines;
    const int watch = watchFolder(work / "outside");
    // A hang fails too: `timeout` ends the program long before the test's own time is up.
    const std::string command = "timeout -k 5 150 env LC_ALL= LANG=C LANGUAGE= '" HORSECARE_PROGRAM "' --assets '" +
                                pack.string() + "' --data-dir '" + (work / "data-window").string() + "' --seed " +
                                std::to_string(seed) + " --size 480x320 --script '" +
                                (work / "window.script").string() + "' --trace '" + (work / "window.trace").string() +
                                "' > '" + (work / "window.out").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream out(work / "window.out");
    const std::string printed((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ":\n" << printed;
    std::map<std::string, int> problems;
    int sounds = 0;
    double end = 0;
    std::ifstream trace(work / "window.trace");
    for (std::string line; std::getline(trace, line);) {
        const auto e = nlohmann::json::parse(line, nullptr, false);
        sounds += e.value("type", "") == "effect" ? 1 : 0;
        end = std::max(end, e.value("t", 0.0));
        if (e.value("type", "") == "log" && (e.value("level", "") == "warning" || e.value("level", "") == "error"))
            ++problems[e.value("tag", "") + ": " + e.value("text", "")];
    }
    expectOneLineAProblem(problems);
    EXPECT_EQ(problems.count("engine: missing picture \"icons/horsecare-128.png\""), 1u) << "the icon costs one line";
    EXPECT_TRUE(nothingOpened(watch)) << "a file outside the pack was opened";
    EXPECT_GT(sounds, 0);
    std::cout << "hostile pack: seed " << seed << " in the window: " << end << " s of virtual time, " << sounds
              << " sounds, " << problems.size() << " problems logged\n";
#else
    (void)work, (void)seed, (void)lines;
#endif
}

TEST(HostilePack, TheGamePlaysOnWithOneLineAProblemAndReadsNothingOutside) {
    const fs::path pack = HORSECARE_BINARY_DIR "/pack";
    if (!fs::exists(pack / "mainMenu")) GTEST_SKIP() << "no asset pack";
    const std::uint32_t actions = random_play::numbersFromEnv("HORSECARE_HOSTILE_ACTIONS", "300").front();
    const std::uint32_t windowActions = random_play::numbersFromEnv("HORSECARE_HOSTILE_WINDOW_ACTIONS", "120").front();
    bool first = true;
    for (const std::uint32_t seed : random_play::numbersFromEnv("HORSECARE_HOSTILE_SEEDS", "1,2,3")) {
        const fs::path work = fs::temp_directory_path() /
                              ("horsecare-hostile-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
        fs::remove_all(work);
        const fs::path outside = work / "outside";
        fs::create_directories(outside);
        const auto done = spoil(pack, work / "pack", outside, seed);
        std::cout << "hostile pack: seed " << seed << ", " << done.size() << " files spoilt in " << work << "\n";
        SCOPED_TRACE("hostile pack seed " + std::to_string(seed));

        const int watch = watchFolder(outside);
        ASSERT_GE(watch, 0);
        std::string opening;  // the lines of the first windowActions actions

        std::map<std::string, int> problems;
        {
            // Counted from the start: a spoilt main menu (no play button) may be all a run sees.
            random_play::HeadlessGame game(seed, work / "data", work / "pack", [&](eng::Engine& engine) {
                engine.trace.addListener([&](const nlohmann::json& e) {
                    if (e.value("type", "") == "log" &&
                        (e.value("level", "") == "warning" || e.value("level", "") == "error"))
                        ++problems[e.value("tag", "") + ": " + e.value("text", "")];
                });
            });
            eng::Engine& engine = game.engine;
            random_play::Player player(seed);
            std::ostringstream sink;
            std::set<std::string> scenes;
            std::uint32_t played = 0;
            for (; played < actions && !engine.scenes.ended(); ++played) {
                const std::uint32_t i = played;
                std::string error;
                scenes.insert(eng::ScriptRunner(engine, "").query("scene", error).value_or(""));
                const std::string lines = player.next(engine.scenes.runningScene());
                if (i < windowActions) opening += lines;
                eng::ScriptRunner runner(engine, lines, "hostile");
                runner.setOutput(&sink);
                runner.setErrors(&sink);
                runner.setTimeLimit(60);
                ASSERT_EQ(runner.run(), 0) << "action " << i << ": " << lines << runner.failure();
            }
            std::cout << "hostile pack: seed " << seed << ": " << played << " actions, " << engine.scenes.time()
                      << " s of virtual time, " << scenes.size() << " scenes, " << problems.size() << " problems logged"
                      << (engine.scenes.ended() ? ", the game ended" : "") << "\n";
        }
        expectOneLineAProblem(problems);
        EXPECT_FALSE(problems.empty()) << "a spoilt pack and not one log line";

        EXPECT_TRUE(nothingOpened(watch)) << "a file outside the pack was opened";
        if (first && windowActions > 0) playInTheWindow(work, seed, opening);
        first = false;
        fs::remove_all(work);
    }
}

}  // namespace
