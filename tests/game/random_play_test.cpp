// Random play: a seeded player taps, drags (also off the screen), presses long, cancels and
// presses back and backspace through the whole game, headless on the real pack. Every action
// is a script line run by the script driver and kept in a replay script, so any failure can be
// replayed with the game binary. Checked, for any seed: no crash (the sanitizers), no script
// error, the game never ends by itself, and no scene holds the player for long. Whether every
// scene can be reached is walked on purpose in reachability_test.cpp: random touches find the
// boards beyond the screen's edge only by luck.
//
// HORSECARE_RANDOM_SEEDS=1,2,3 and HORSECARE_RANDOM_ACTIONS=N choose the runs (tools/random-play.sh
// runs long ones); the defaults are the bounded runs of CI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/script/ScriptRunner.h"
#include "random_play.h"

namespace {

namespace fs = std::filesystem;
using random_play::HeadlessGame;
using random_play::Player;

// Longest stretch of virtual time the player may spend in one scene before it counts as a trap.
constexpr double kTrapSeconds = 240;

int actions() {
    return static_cast<int>(std::max(1u, random_play::numbersFromEnv("HORSECARE_RANDOM_ACTIONS", "1500").front()));
}

TEST(RandomPlay, NoSceneIsATrap) {
    if (!fs::exists(HORSECARE_BINARY_DIR "/pack/mainMenu")) GTEST_SKIP() << "no asset pack";
    const fs::path out = HORSECARE_BINARY_DIR "/random-play";
    fs::create_directories(out);
    for (const std::uint32_t seed : random_play::numbersFromEnv("HORSECARE_RANDOM_SEEDS", "1,2")) {
        const fs::path replay = out / ("seed-" + std::to_string(seed) + ".script");
        std::ofstream script(replay);
        script << "# Random play, seed " << seed << ": replay with\n#   horsecare --headless --seed " << seed
               << " --data-dir EMPTY-FOLDER --script " << replay.string() << "\nframes 1\n";
        std::cout << "random play: seed " << seed << ", " << actions() << " actions, replay script " << replay << "\n";
        SCOPED_TRACE("seed " + std::to_string(seed) + ", replay " + replay.string());

        HeadlessGame game(seed, out / ("data-" + std::to_string(seed)));
        eng::Engine& engine = game.engine;
        // The replay starts with one frame, as the game's scripts do.
        engine.tick(engine.scenes.frameInterval());
        Player player(seed);
        std::set<std::string> reached;
        std::string scene;
        double since = engine.scenes.time(), longest = 0;
        std::string longestScene;
        std::ostringstream sink;
        for (int i = 0; i < actions(); ++i) {
            std::string error;
            const std::string now = eng::ScriptRunner(engine, "").query("scene", error).value_or("");
            if (now != scene) {
                scene = now;
                since = engine.scenes.time();
            }
            reached.insert(now);
            if (engine.scenes.time() - since > longest) {
                longest = engine.scenes.time() - since;
                longestScene = now;
            }
            const std::string lines = player.next(engine.scenes.runningScene());
            script << lines;
            script.flush();
            eng::ScriptRunner runner(engine, lines, replay.string());
            runner.setOutput(&sink);
            runner.setErrors(&sink);
            runner.setTimeLimit(60);
            const int status = runner.run();
            ASSERT_EQ(status, 0) << "action " << i << ": " << lines << runner.failure();
            ASSERT_FALSE(engine.scenes.ended()) << "the game ended at action " << i << ": " << lines;
        }
        std::cout << "random play: seed " << seed << ": " << engine.scenes.time() << " s of virtual time, "
                  << reached.size() << " scenes, longest stay " << longest << " s in " << longestScene << "\n";
        EXPECT_LT(longest, kTrapSeconds) << "held in " << longestScene;
    }
}

}  // namespace
