// Start-up, measured from outside the game: the time from starting the game's process to its
// first frame on the screen (the main menu), the median of several runs. The first swap is
// reported by a small library preloaded into the game (first_frame_probe.c); the clock starts
// just before the process is spawned. Also the peak RSS of each run, from wait4().
// With --floor PATH, the same for bench_startup_floor showing the main menu's pictures, in turns;
// with --gl, the game drawn by OpenGL too (--drawing gl), in turns.
// Usage: bench_startup --game PATH --probe PATH [--floor PATH] [--gl] [--runs N] [--smoke]   (run under xvfb-run)
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "bench/BenchSupport.h"
#include "platform/files/HeaderImageSource.h"

extern char** environ;

using namespace bench;

namespace {

struct Run {
    double seconds = -1;  // to the first frame; negative when none came
    long peakKb = 0;
};

Run startOnce(const std::string& game, const std::string& probe, std::vector<std::string> args) {
    Run run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    std::vector<std::string> env;
    std::string preload = "LD_PRELOAD=" + probe;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "LD_PRELOAD=", 11) == 0) preload += std::string(":") + (*e + 11);
        else env.emplace_back(*e);
    }
    env.push_back(preload);
    env.push_back("HORSECARE_FIRST_FRAME_FD=" + std::to_string(fds[1]));
    // A sanitizer build accepts a library loaded ahead of its runtime.
    env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    if (!std::getenv("SDL_AUDIODRIVER")) env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    args.insert(args.begin(), game);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", 0, 0);
    pid_t pid = 0;
    const double t0 = now();
    const int rc = posix_spawn(&pid, game.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return run;
    }
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 20000) > 0) {
        char line[64] = {};
        if (read(fds[0], line, sizeof line - 1) > 0) run.seconds = std::atof(line) - t0;
    }
    close(fds[0]);
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakKb = usage.ru_maxrss;
    return run;
}

// The pictures the main menu shows first: the game started headless, recording what it loads.
std::vector<std::string> mainMenuPictures() {
    std::vector<std::string> out;
    {
        eng::Engine engine;
        engine.files.setRoot(packDir());
        auto source = std::make_unique<RecordingImageSource>(std::make_unique<plat::HeaderImageSource>());
        RecordingImageSource* rec = source.get();
        engine.setImageSource(std::move(source));
        GameApplication::startHook()->launch();
        for (const auto& l : rec->loads)
            if (!l.path.empty()) out.push_back(l.path);
        engine.scenes.shutdown();
        GameApplication::release();
    }
    return out;
}

struct Series {
    std::vector<double> ms, mb;
};

void report(const char* what, const Series& s) {
    if (s.ms.empty()) {
        say("%s: no frame\n", what);
        return;
    }
    const Summary t = summarize(s.ms), m = summarize(s.mb);
    say("%s: median %.1f ms (min %.1f, max %.1f, %zu runs), peak RSS median %.0f MB\n", what, t.median,
        *std::min_element(s.ms.begin(), s.ms.end()), t.max, t.count, m.median);
}

}  // namespace

int main(int argc, char** argv) {
    const bool smoke = hasFlag(argc, argv, "--smoke");
    const int runs = std::stoi(flagValue(argc, argv, "--runs", smoke ? "1" : "9"));
    const std::string game = flagValue(argc, argv, "--game", "");
    const std::string probe = flagValue(argc, argv, "--probe", "");
    if (game.empty() || probe.empty()) {
        std::fprintf(stderr, "usage: bench_startup --game PATH --probe PATH [--runs N] [--smoke]\n");
        return 2;
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        say("bench_startup: skipped, no display\n");
        return 0;
    }
    const auto dataDir = std::filesystem::temp_directory_path() / ("horsecare-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(dataDir);

    const std::string floor = flagValue(argc, argv, "--floor", "");
    std::vector<std::string> pictures;
    if (!floor.empty()) pictures = mainMenuPictures();

    // Game and floor take turns, so that a change in the machine's load hits both alike.
    const bool gl = hasFlag(argc, argv, "--gl");
    Series game_, floor_, gl_;
    for (int i = 0; i < runs; ++i) {
        const Run g = startOnce(game, probe, {"--data-dir", dataDir.string(), "--seed", "1"});
        if (g.seconds >= 0) {
            game_.ms.push_back(g.seconds * 1e3);
            game_.mb.push_back(static_cast<double>(g.peakKb) / 1024.0);
        }
        say("run %d: game first frame after %.1f ms", i + 1, g.seconds * 1e3);
        if (gl) {
            const Run o = startOnce(game, probe, {"--data-dir", dataDir.string(), "--seed", "1", "--drawing", "gl"});
            if (o.seconds >= 0) {
                gl_.ms.push_back(o.seconds * 1e3);
                gl_.mb.push_back(static_cast<double>(o.peakKb) / 1024.0);
            }
            say(", drawn by OpenGL %.1f ms", o.seconds * 1e3);
        }
        if (!floor.empty()) {
            const Run f = startOnce(floor, probe, pictures);
            if (f.seconds >= 0) {
                floor_.ms.push_back(f.seconds * 1e3);
                floor_.mb.push_back(static_cast<double>(f.peakKb) / 1024.0);
            }
            say(", floor %.1f ms", f.seconds * 1e3);
        }
        say("\n");
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    say("\n");
    report("game: process start to the main menu's first frame", game_);
    if (gl) report("game drawn by OpenGL (--drawing gl)", gl_);
    if (!floor.empty()) {
        report("floor: window, GL context, the same pictures decoded, uploaded and shown", floor_);
        if (!game_.ms.empty() && !floor_.ms.empty())
            say("game / floor: %.2f\n", summarize(game_.ms).median / summarize(floor_.ms).median);
    }
    if (game_.ms.empty()) return smoke ? 0 : 1;
    return 0;
}
