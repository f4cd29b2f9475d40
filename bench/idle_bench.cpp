// CPU time the game uses while nobody touches it, in each scene, next to two other children's
// programs idle in their menus, all measured the same way: the program runs in its own process in
// a real window, and its CPU time (user + system, all threads) is read from /proc/PID/stat at the
// start and end of a stretch of wall time, and the X server's over the same stretch (Xvfb or Xorg
// of $DISPLAY: under xvfb-run a server of its own, whose work is the program's). Each scene is reached by the game's own scripts (played
// in virtual time in the child process), then the child runs its normal frame loop in real time.
// Each game state is measured three times in turns: as the game draws (on a machine without a
// GPU driver, on the CPU), drawn by OpenGL, and drawn by OpenGL with --full-redraw.
//
// Usage: bench_idle [--smoke] [--seconds S] [--settle S] [--only NAME|peers] [--no-peers] [--as-drawn] [--music on|off]
//                   [--shots DIR] [--scripts DIR]   (under xvfb-run; any other option: a usage line and exit status 2)
//   --settle S: seconds each game is left alone before it is measured (default 2; the audio
//        device rests after 10 s of silence, so 12 measures a silent state as it stays).
//   --as-drawn: only the game as it draws (no OpenGL columns).
//   --music: the background music of every measured program (the game's and GCompris's setting;
//        Tux Paint has none), off by default, so that each is measured under the same conditions.
//   --shots DIR: each game run writes its last frame there, to see that it reached its scene.
//        bench_idle --child SCRIPT_FILE START|DONE|- on|off [window options]      (one measured game)
#include <SDL.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/GameApplication.h"
#include "bench/BenchSupport.h"
#include "engine/script/ScriptRunner.h"
#include "platform/DesktopLoop.h"
#include "platform/services/MixerAudio.h"
#include "platform/video/WindowOptions.h"


using namespace bench;

namespace {

#ifndef HORSECARE_SCRIPT_DIR
#define HORSECARE_SCRIPT_DIR "tests/scripts/game"
#endif

// A state of the game: a script that leads there, and how much of it to play.
//   Start: up to and including the tap that opens the activity (a board of the selection, or
//          the next button of the activity before), then 3 s;
//   Done:  everything before the last tap that leaves the activity, then 3 s;
//   All:   the whole script, then 3 s.
using Cut = ScriptCut;
struct State {
    const char* name;
    const char* script;
    Cut cut;
};
const State kStates[] = {
    {"main menu", "first_start.script", Cut::All},
    {"selection", "play_leads_to_selection.script", Cut::All},
    {"hut making, start", "hut_full_path.script", Cut::Start},
    {"hut making, done", "hut_full_path.script", Cut::Done},
    {"room cleaning, start", "cleaning_full_path.script", Cut::Start},
    {"room cleaning, done", "cleaning_full_path.script", Cut::Done},
    {"riding, start", "riding_full_path.script", Cut::Start},
    {"riding, done", "riding_full_path.script", Cut::Done},
    {"feeding, start", "feeding_full_path.script", Cut::Start},
    {"feeding, done", "feeding_full_path.script", Cut::Done},
    {"spa, start", "spa_full_path.script", Cut::Start},
    {"spa, done", "spa_full_path.script", Cut::Done},
    {"vet, start", "vet_full_visit.script", Cut::Start},
    {"vet, done", "vet_full_visit.script", Cut::Done},
    {"dress-up, start", "dressup_full_path.script", Cut::Start},
    {"dress-up, done", "dressup_full_path.script", Cut::Done},
};

const char* cutName(Cut c) { return c == Cut::Start ? "START" : c == Cut::Done ? "DONE" : "-"; }
Cut cutNamed(const std::string& name) { return name == "START" ? Cut::Start : name == "DONE" ? Cut::Done : Cut::All; }

// One game process: plays the script in virtual time, says "ready", then runs in real time
// until it is told to quit (SDL turns SIGTERM into a quit event).
int child(int argc, char** argv) {
    // A measured game ends with the run that started it, however that run ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() == 1) return 1;
    if (argc < 5) return 2;
    const std::string scriptFile = argv[2], cut = argv[3];
    const bool music = std::strcmp(argv[4], "on") == 0;
    std::vector<std::string> args(argv + 5, argv + argc), rest;
    plat::WindowOptions window;
    std::string error;
    if (!plat::parseWindowOptions(args, window, rest, error)) {
        std::fprintf(stderr, "bench_idle: %s\n", error.c_str());
        return 2;
    }
    int status = 0;
    {
        eng::Engine engine;
        engine.files.setRoot(packDir());
        engine.random.seed(1);
        engine.setAudio(std::make_unique<plat::MixerAudio>(engine));
        if (!music) engine.settings().setBool("soundState", false);
        GameApplication* app = GameApplication::startHook();
        const GlContextRequest gl = app->glContextRequest();
        window.gl = {gl.red, gl.green, gl.blue, gl.alpha, gl.depth, gl.stencil, gl.samples};
        window.title = "horsecare";
        auto loop = std::make_unique<plat::DesktopLoop>(engine, window);
        loop->setLifecycleHooks([app] { app->enterBackground(); }, [app] { app->enterForeground(); });
        app->launch([&](const std::string&) {
            if (!loop->open(&error)) {
                std::fprintf(stderr, "bench_idle: no window: %s\n", error.c_str());
                std::exit(1);
            }
        });
        if (scriptFile != "-") {
            eng::ScriptRunner runner(engine, scriptWithoutChecks(scriptFile, cutNamed(cut)), scriptFile);
            std::ostringstream quiet;
            runner.setOutput(&quiet);
            if (runner.run() != 0) std::fprintf(stderr, "bench_idle: %s: %s\n", scriptFile.c_str(), runner.failure().c_str());
        }
        std::printf("ready\n");
        std::fflush(stdout);
        status = loop->run();
        // Scenes go before the window and the engine's services they use.
        engine.scenes.shutdown();
        loop.reset();
        GameApplication::release();
    }
    return status;
}

// CPU seconds (user + system, every thread) of a process so far; negative when it is gone. The
// scheduler's nanosecond run time of each thread where the kernel keeps it (schedstat), else the
// 10 ms ticks of /proc/PID/stat, too coarse for figures of a few tenths of a percent.
double processCpu(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid);
    std::error_code ec;
    double nanoseconds = 0;
    bool any = false;
    for (const auto& task : std::filesystem::directory_iterator(dir + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        double ns = 0;
        if (in >> ns) {
            nanoseconds += ns;
            any = true;
        }
    }
    if (any) return nanoseconds / 1e9;
    std::ifstream in(dir + "/stat");
    std::string text;
    if (!std::getline(in, text)) return -1;
    // Fields after the command name (which may hold spaces) start at state, field 3.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int n = 3; n <= 15 && fields >> f; ++n) {
        if (n == 14) utime = std::stol(f);
        if (n == 15) stime = std::stol(f);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Waits for a line "ready" from the child; false when it ends first or after `timeout` seconds.
bool waitReady(const Child& s, double timeout) {
    std::string seen;
    const double end = now() + timeout;
    while (now() < end) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s.out, &set);
        timeval tv{0, 200000};
        if (select(s.out + 1, &set, nullptr, nullptr, &tv) <= 0) continue;
        char buf[256];
        const ssize_t n = read(s.out, buf, sizeof buf);
        if (n <= 0) return false;
        seen.append(buf, static_cast<std::size_t>(n));
        if (seen.find("ready\n") != std::string::npos) return true;
    }
    return false;
}

void stop(const Child& s) {
    if (s.pid <= 0) return;
    kill(s.pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(s.pid, nullptr, WNOHANG) == s.pid) {
            close(s.out);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(s.pid, SIGKILL);
    waitpid(s.pid, nullptr, 0);
    close(s.out);
}

// The X server that serves $DISPLAY (Xvfb or Xorg with that display in its command line), or -1.
pid_t xServerPid() {
    const char* d = std::getenv("DISPLAY");
    if (!d || *d != ':') return -1;
    std::string display(d);
    display = display.substr(0, display.find('.'));
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) continue;
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::vector<std::string> args;
        for (std::string a; std::getline(in, a, '\0');) args.push_back(a);
        if (args.empty()) continue;
        const std::string program = std::filesystem::path(args[0]).filename().string();
        if (program != "Xvfb" && program != "Xorg" && program != "X") continue;
        if (std::find(args.begin(), args.end(), display) != args.end()) return static_cast<pid_t>(std::stol(name));
    }
    return -1;
}

// Percent of one core a process used, and the X server alongside it (negative: not found).
struct Usage {
    double process = -1;
    double xServer = -1;
};

// The process's and the X server's CPU over `seconds` of wall time; negative when it died.
Usage measure(const Child& s, double seconds) {
    const pid_t x = xServerPid();
    const double c0 = processCpu(s.pid), x0 = x > 0 ? processCpu(x) : -1, t0 = now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double c1 = processCpu(s.pid), x1 = x > 0 ? processCpu(x) : -1, t1 = now();
    Usage u;
    if (c0 < 0 || c1 < 0) return u;
    u.process = 100.0 * (c1 - c0) / (t1 - t0);
    if (x0 >= 0 && x1 >= 0) u.xServer = 100.0 * (x1 - x0) / (t1 - t0);
    return u;
}

std::string cell(double percent) {
    if (percent < 0) return "failed";
    char b[32];
    std::snprintf(b, sizeof b, "%.1f %%", percent);
    return b;
}

// "1.2 % + X 0.3 %": the program and the X server's work for it.
std::string cell(const Usage& u) {
    if (u.process < 0) return "failed";
    if (u.xServer < 0) return cell(u.process);
    char b[64];
    std::snprintf(b, sizeof b, "%.2f %% + X %.2f %%", u.process, u.xServer);
    return b;
}

// A fresh home folder for a measured program, so that none finds settings of an earlier run.
std::string freshHome(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("bench_idle." + std::to_string(getpid()) + "." + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Sets `key` in the [General] group of an INI-style settings file (made when missing).
void setGeneralKey(const std::filesystem::path& file, const std::string& key, const std::string& value) {
    std::vector<std::string> lines;
    {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key + "=", 0) != 0) lines.push_back(line);
    }
    auto general = std::find(lines.begin(), lines.end(), "[General]");
    if (general == lines.end()) general = lines.insert(lines.begin(), "[General]");
    lines.insert(general + 1, key + "=" + value);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file);
    for (const std::string& line : lines) out << line << "\n";
}

// The program's full path: on PATH or among the games (Debian puts both peers there).
std::string findProgram(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(std::string(path ? path : "") + ":/usr/games");
    for (std::string d; std::getline(dirs, d, ':');) {
        const auto file = std::filesystem::path(d) / program;
        if (!d.empty() && access(file.c_str(), X_OK) == 0) return file.string();
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0) return child(argc, argv);

    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool valued = a == "--seconds" || a == "--settle" || a == "--only" || a == "--shots" || a == "--scripts" || a == "--music";
        if (valued && i + 1 < argc && (a != "--music" || std::strcmp(argv[i + 1], "on") == 0 || std::strcmp(argv[i + 1], "off") == 0)) {
            ++i;
        } else if (a != "--smoke" && a != "--no-peers" && a != "--as-drawn") {
            std::fprintf(stderr,
                         "bench_idle: unknown or incomplete option \"%s\"\n"
                         "usage: bench_idle [--smoke] [--seconds S] [--settle S] [--only NAME|peers] [--no-peers] [--as-drawn] [--music on|off]\n"
                         "                  [--shots DIR] [--scripts DIR]\n",
                         a.c_str());
            return 2;
        }
    }
    const bool smoke = hasFlag(argc, argv, "--smoke");
    const std::string secondsText = flagValue(argc, argv, "--seconds", smoke ? "0.5" : "20");
    char* end = nullptr;
    const double seconds = std::strtod(secondsText.c_str(), &end);
    if (end == secondsText.c_str() || *end != '\0' || !(seconds > 0 && seconds < 3600)) {
        std::fprintf(stderr, "bench_idle: --seconds takes a number of seconds above 0, not \"%s\"\n", secondsText.c_str());
        return 2;
    }
    const std::string settleText = flagValue(argc, argv, "--settle", smoke ? "0.2" : "2");
    const double settle = std::strtod(settleText.c_str(), &end);
    if (end == settleText.c_str() || *end != '\0' || !(settle >= 0 && settle < 3600)) {
        std::fprintf(stderr, "bench_idle: --settle takes a number of seconds from 0, not \"%s\"\n", settleText.c_str());
        return 2;
    }
    const std::string only = flagValue(argc, argv, "--only", "");
    const std::string shots = flagValue(argc, argv, "--shots", "");
    const std::string scripts = flagValue(argc, argv, "--scripts", HORSECARE_SCRIPT_DIR);
    const std::string music = flagValue(argc, argv, "--music", "off");
    const int modes = hasFlag(argc, argv, "--as-drawn") ? 1 : 3;
    {
        // Skip quietly without a display, like the other windowed benchmarks.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::printf("bench_idle: no display (%s), skipped\n", SDL_GetError());
            return 0;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Each figure is the program's CPU and, where the X server is found, the X server's alongside.
    say("| scene | as the game draws | --drawing gl | --drawing gl --full-redraw |\n|---|---:|---:|---:|\n");
    int failures = 0;
    for (const State& st : kStates) {
        if (!only.empty() && only != st.name) continue;
        if (smoke && &st != &kStates[0]) break;
        const std::string script = (std::filesystem::path(scripts) / st.script).string();
        Usage figures[3] = {};
        for (int mode = 0; mode < modes; ++mode) {
            std::vector<std::string> cmd{selfPath(), "--child", script, cutName(st.cut), music, "--size", "960x640"};
            if (mode >= 1) cmd.insert(cmd.end(), {"--drawing", "gl"});
            if (mode == 2) cmd.push_back("--full-redraw");
            if (!shots.empty()) {
                std::string file = st.name;
                std::replace_if(file.begin(), file.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                cmd.insert(cmd.end(), {"--screenshot", shots + "/" + file + (mode == 0 ? "" : mode == 1 ? ".gl" : ".gl-full") + ".png"});
            }
            const std::string home = freshHome("game");
            const Child s = spawnChild(cmd, home);
            figures[mode] = Usage{};
            if (s.pid > 0 && waitReady(s, 120)) {
                std::this_thread::sleep_for(std::chrono::duration<double>(settle));
                figures[mode] = measure(s, seconds);
            }
            stop(s);
            std::filesystem::remove_all(home);
            if (figures[mode].process < 0) ++failures;
        }
        const auto shown = [&](int mode) { return mode < modes ? cell(figures[mode]) : std::string("–"); };
        say("| %s | %s | %s | %s |\n", st.name, shown(0).c_str(), shown(1).c_str(), shown(2).c_str());
    }

    if (!hasFlag(argc, argv, "--no-peers") && !smoke && (only.empty() || only == "peers")) {
        say("\n| peer, in its menu | CPU |\n|---|---:|\n");
        // Each with its music as --music says: GCompris's setting (Tux Paint has no music).
        struct Peer {
            const char* name;
            std::vector<std::string> command;
            const char* settings;  // the settings file in the home folder, with its music key
            const char* musicKey;
        };
        const Peer peers[] = {
            {"Tux Paint", {"tuxpaint", "--windowed", "--nolockfile", "--960x640"}, nullptr, nullptr},
            {"GCompris", {"gcompris-qt"}, ".config/gcompris-qt/gcompris-qt.conf", "enableBackgroundMusic"},
        };
        for (const Peer& p : peers) {
            std::vector<std::string> command = p.command;
            command[0] = findProgram(p.command[0]);
            if (command[0].empty()) {
                say("| %s | not installed (bench/setup-peers.sh) |\n", p.name);
                continue;
            }
            const std::string home = freshHome(p.command[0]);
            // A first start sets up the program's own files (settings, caches); the measured
            // second start finds them, as on a family computer.
            Child first = spawnChild(command, home);
            std::this_thread::sleep_for(std::chrono::seconds(15));
            stop(first);
            if (p.settings) setGeneralKey(std::filesystem::path(home) / p.settings, p.musicKey, music == "on" ? "true" : "false");
            const Child s = spawnChild(command, home);
            // Both show their menu within a few seconds; give them time to settle.
            std::this_thread::sleep_for(std::chrono::seconds(12));
            const Usage figure = s.pid > 0 ? measure(s, seconds) : Usage{};
            stop(s);
            std::filesystem::remove_all(home);
            say("| %s | %s |\n", p.name, cell(figure).c_str());
        }
    }
    return failures == 0 ? 0 : 1;
}
