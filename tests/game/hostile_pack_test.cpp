// Hostile packs: the whole game played at random on copies of the real pack in which files were
// deleted, truncated, replaced by garbage, by FIFOs, by symbolic links out of the pack, and by
// pictures claiming 16384 x 16384 pixels. No crash (the sanitizers), no hang, no problem logged
// twice, and not one file outside the pack opened (watched with inotify).
//
// HORSECARE_HOSTILE_SEEDS=1,2,3 and HORSECARE_HOSTILE_ACTIONS=N choose the runs.
#include <gtest/gtest.h>

#include <sys/inotify.h>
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
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::mt19937 rng(seed);
    std::shuffle(files.begin(), files.end(), rng);
    std::map<std::string, std::string> done;
    const std::size_t share = std::max<std::size_t>(1, files.size() / 30);
    std::size_t next = 0;
    auto take = [&](const char* what, auto&& fn) {
        for (std::size_t i = 0; i < share && next < files.size(); ++i, ++next) {
            const fs::path& f = files[next];
            if (!fn(f)) continue;
            done[fs::relative(f, dir).string()] = what;
        }
    };
    take("deleted", [](const fs::path& f) { return fs::remove(f); });
    take("truncated", [&](const fs::path& f) {
        fs::resize_file(f, fs::file_size(f) * (rng() % 100) / 100);
        return true;
    });
    take("garbage", [&](const fs::path& f) {
        std::string junk(rng() % 4096, '\0');
        for (auto& c : junk) c = static_cast<char>(rng());
        std::ofstream(f, std::ios::binary | std::ios::trunc) << junk;
        return true;
    });
    take("oversized", [&](const fs::path& f) {
        if (f.extension() != ".png") return false;
        std::ofstream(f, std::ios::binary | std::ios::trunc) << GameFixture::pngOfSize(16384, 16384);
        return true;
    });
    take("fifo", [](const fs::path& f) { return fs::remove(f) && ::mkfifo(f.c_str(), 0600) == 0; });
    take("link out", [&](const fs::path& f) {
        const fs::path target = outside / ("copy" + f.extension().string());
        if (!fs::exists(target)) fs::copy_file(f, target);
        fs::remove(f);
        fs::create_symlink(target, f);
        return true;
    });
    return done;
}

TEST(HostilePack, TheGamePlaysOnWithOneLineAProblemAndReadsNothingOutside) {
    const fs::path pack = HORSECARE_BINARY_DIR "/pack";
    if (!fs::exists(pack / "mainMenu")) GTEST_SKIP() << "no asset pack";
    const std::uint32_t actions = random_play::numbersFromEnv("HORSECARE_HOSTILE_ACTIONS", "300").front();
    for (const std::uint32_t seed : random_play::numbersFromEnv("HORSECARE_HOSTILE_SEEDS", "1,2,3")) {
        const fs::path work = fs::temp_directory_path() /
                              ("horsecare-hostile-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
        fs::remove_all(work);
        const fs::path outside = work / "outside";
        fs::create_directories(outside);
        const auto done = spoil(pack, work / "pack", outside, seed);
        std::cout << "hostile pack: seed " << seed << ", " << done.size() << " files spoilt in " << work << "\n";
        SCOPED_TRACE("hostile pack seed " + std::to_string(seed));

        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, outside.c_str(), IN_OPEN | IN_ACCESS), 0);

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
        for (const auto& [line, n] : problems) EXPECT_EQ(n, 1) << line;
        EXPECT_FALSE(problems.empty()) << "a spoilt pack and not one log line";

        char buf[4096];
        const ssize_t n = ::read(watch, buf, sizeof buf);
        EXPECT_LE(n, 0) << "a file outside the pack was opened";
        ::close(watch);
        fs::remove_all(work);
    }
}

}  // namespace
