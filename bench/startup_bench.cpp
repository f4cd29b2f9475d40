// Start-up, measured from outside the game: the time from starting the game's process to its
// first frame on the screen (the main menu), the median of several runs. The first swap is
// reported by a small library preloaded into the game (first_frame_probe.c); the clock starts
// just before the process is spawned. Also the peak RSS of each run, from wait4().
// Usage: bench_startup --game PATH --probe PATH [--runs N] [--smoke]   (run under xvfb-run)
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

#include "bench/BenchSupport.h"

extern char** environ;

using namespace bench;

namespace {

struct Run {
    double seconds = -1;  // to the first frame; negative when none came
    long peakKb = 0;
};

Run startOnce(const std::string& game, const std::string& probe, const std::filesystem::path& dataDir) {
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
    std::vector<std::string> args = {game, "--data-dir", dataDir.string(), "--seed", "1"};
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

    std::vector<double> times, peaks;
    for (int i = 0; i < runs; ++i) {
        const Run r = startOnce(game, probe, dataDir);
        if (r.seconds < 0) {
            say("run %d: no frame came within 20 s\n", i + 1);
            continue;
        }
        times.push_back(r.seconds * 1e3);
        peaks.push_back(static_cast<double>(r.peakKb) / 1024.0);
        say("run %d: first frame after %.1f ms, peak RSS %.0f MB\n", i + 1, r.seconds * 1e3, static_cast<double>(r.peakKb) / 1024.0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    if (times.empty()) return smoke ? 0 : 1;
    const Summary t = summarize(times), m = summarize(peaks);
    say("\nprocess start to first frame: median %.1f ms (min %.1f, max %.1f, %zu runs); peak RSS median %.0f MB\n", t.median,
        *std::min_element(times.begin(), times.end()), t.max, t.count, m.median);
    return 0;
}
