// Peak memory and frame times of real play, per renderer: the game in a real 960 × 640 window
// plays every activity to its star with the game's own scripts (tests/scripts/game, their checks
// left out), each from the main menu, as `horsecare --script` plays them in a window; then it goes
// back to the main menu the way the selection's home button takes a child there. That is one
// loop; the tour plays several, so that memory that grows from loop to loop shows.
//
// Each renderer runs in a process of its own (its peak is the process's VmHWM), one after the
// other: OpenGL (--drawing gl), as the game draws by default (auto: where OpenGL draws on the CPU
// itself, the window tries it, gives it up and the CPU draws), and the CPU's drawing alone (cpu,
// OpenGL never loaded).
//
// Usage: bench_tour [--smoke] [--loops N] [--drawing auto|gl|cpu] [--no-audio] [--scripts DIR]
//        (needs a display; run under xvfb-run)
//   --drawing: that renderer alone (default: gl, auto, cpu)
//        bench_tour --child DRAWING LOOPS SCRIPT_DIR [--smoke] [--no-audio]   (one measured game)
#include <malloc.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/Music.h"
#include "app/SceneFrame.h"
#include "app/Stars.h"
#include "bench/BenchSupport.h"
#include "engine/script/ScriptRunner.h"
#include "platform/DesktopLoop.h"
#include "platform/services/MixerAudio.h"
#include "platform/video/GlTextures.h"
#include "scenes/MainMenu.h"

using namespace bench;

namespace {

#ifndef HORSECARE_SCRIPT_DIR
#define HORSECARE_SCRIPT_DIR "tests/scripts/game"
#endif

// What a child plays: each activity to its star, in the order of the boards.
struct Play {
    const char* script;
    const char* activity;  // whose star the script earns
};
const Play kPlays[] = {
    {"hut_full_path.script", "GamePlaySceneHurtMaking"},
    {"cleaning_full_path.script", "GamePlaySceneHorseRoomCleaning"},
    {"riding_full_path.script", "GamePlaySceneHorseRiding"},
    {"feeding_full_path.script", "GamePlaySceneEating"},
    {"spa_full_path.script", "GamePlaySceneSpa"},
    {"vet_full_visit.script", "GamePlaySceneHorseTreatment"},
    {"dressup_full_path.script", "GamePlaySceneHorseDressUp"},
};

// Frames of one scene over the whole run.
struct SceneFigures {
    long visits = 0, frames = 0;
    double sumMs = 0, longestMs = 0;
    long firstRssKb = 0, lastRssKb = 0;  // when it was left in the first and in the last loop
};

std::string runningSceneNameOf(const eng::Node* node) {
    const auto* scene = dynamic_cast<const eng::Scene*>(node);
    const eng::Node* layer = scene ? scene->mainLayer() : nullptr;
    return layer ? layer->name() : std::string("(none)");
}
std::string runningSceneName(eng::Engine& engine) { return runningSceneNameOf(engine.scenes.runningScene()); }

// Heap bytes malloc hands out now, and what it holds from the system (in use or free).
struct Heap {
    long inUseKb = 0, heldKb = 0;
};
Heap heapNow() {
    const struct mallinfo2 m = mallinfo2();
    return {static_cast<long>((m.uordblks + m.hblkhd) / 1024), static_cast<long>((m.arena + m.hblkhd) / 1024)};
}

// Frame times counted in 10 µs steps, in memory of a fixed size: a list of every frame would grow
// from loop to loop itself (140 kB a loop).
class FrameCounts {
public:
    void add(double ms) {
        const auto step = static_cast<std::size_t>(std::max(0.0, ms) * 100.0 + 0.5);
        ++counts_[std::min(step, counts_.size() - 1)];
        ++total_;
    }
    [[nodiscard]] std::size_t count() const { return total_; }
    // The time below which that share of the frames lies (the last step holds all longer ones).
    [[nodiscard]] double quantile(double share) const {
        const auto rank = static_cast<std::size_t>(share * static_cast<double>(total_));
        std::size_t seen = 0;
        for (std::size_t i = 0; i < counts_.size(); ++i)
            if ((seen += counts_[i]) > rank) return static_cast<double>(i) / 100.0;
        return static_cast<double>(counts_.size() - 1) / 100.0;
    }

private:
    std::vector<std::uint32_t> counts_ = std::vector<std::uint32_t>(20000);  // up to 200 ms
    std::size_t total_ = 0;
};

// Starts the process's peak RSS (VmHWM) again from the RSS now, so that each loop's own peak shows
// (the kernel's clear_refs; false where it cannot be written).
bool restartPeak() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

// One game in a window: plays the loops and writes its figures as lines of words.
int child(int argc, char** argv) {
    const double started = now();  // moments are told from here, to be found in a heap recording (bench/heap_at.py)
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() == 1) return 1;
    const std::string drawing = argv[2];
    const int loops = std::max(1, std::atoi(argv[3]));
    const std::filesystem::path scripts = argv[4];
    const bool smoke = hasFlag(argc, argv, "--smoke");
    const bool audio = !hasFlag(argc, argv, "--no-audio");

    plat::WindowOptions window;
    window.width = 960;
    window.height = 640;
    window.title = "horsecare tour";
    window.drawing = drawing == "gl" ? plat::Drawing::Gl : drawing == "cpu" ? plat::Drawing::Cpu : plat::Drawing::Automatic;
    int failures = 0;
    {
        eng::Engine engine;
        engine.files.setRoot(packDir());
        engine.random.seed(1);
        plat::MixerAudio* mixer = nullptr;
        if (audio) {
            auto a = std::make_unique<plat::MixerAudio>(engine);
            mixer = a.get();
            engine.setAudio(std::move(a));
        }
        GameApplication* app = GameApplication::startHook();
        const GlContextRequest gl = app->glContextRequest();
        window.gl = {gl.red, gl.green, gl.blue, gl.alpha, gl.depth, gl.stencil, gl.samples};
        auto loop = std::make_unique<plat::DesktopLoop>(engine, window);
        std::string error;
        app->launch([&](const std::string&) {
            if (!loop->open(&error)) {
                say("failed no window: %s\n", error.c_str());
                std::exit(1);
            }
        });
        say("start rss %ld\n", residentKb());
        // Sounds the game started, and those of them that did not play (undecodable, all channels busy).
        long sounds = 0, silent = 0;
        engine.trace.addListener([&](const nlohmann::json& e) {
            if (e.value("type", "") != "effect") return;
            ++sounds;
            silent += e.value("id", 0) == 0;
        });

        // Every frame is the window's whole frame, timed, and given to the scene running at its end.
        std::map<std::string, SceneFigures> scenes;
        FrameCounts frames;
        double longest = 0;
        std::string longestIn, current;
        int loopNow = 1;
        const auto leave = [&](const std::string& next) {
            if (next == current) return;
            if (!current.empty()) {
                SceneFigures& s = scenes[current];
                (loopNow == 1 ? s.firstRssKb : s.lastRssKb) = std::max(loopNow == 1 ? s.firstRssKb : s.lastRssKb, residentKb());
            }
            current = next;
            ++scenes[current].visits;
        };
        // Each loop's own peak, and the scene and heap when it was reached.
        long peak = peakResidentKb(), loopPeak = 0, heapAtPeak = 0, picturesAtPeak = 0, effectsAtPeak = 0, filesAtPeak = 0;
        double peakAt = 0;
        std::string peakIn = "(none)";
        const auto notePeak = [&](long hwm, std::string where) {
            loopPeak = hwm;
            peakIn = std::move(where);
            heapAtPeak = heapNow().inUseKb;
            picturesAtPeak = static_cast<long>(engine.textures.pictureBytes() / 1024);
            effectsAtPeak = mixer ? static_cast<long>(mixer->effectBytes() / 1024) : 0;
            filesAtPeak = fileResidentKb();
            peakAt = now() - started;
        };
        const bool peakPerLoop = restartPeak();
        const auto windowFrame = loop->frameHook();
        const auto timedFrame = [&] {
            const double t0 = now();
            windowFrame();
            const double ms = (now() - t0) * 1e3;
            const std::string name = runningSceneName(engine);
            if (const long hwm = peakResidentKb(); hwm > loopPeak)
                notePeak(hwm, engine.scenes.inTransition() ? name + ">" + runningSceneNameOf(engine.scenes.activeScene()) : name);
            leave(name);
            SceneFigures& s = scenes[name];
            ++s.frames;
            s.sumMs += ms;
            s.longestMs = std::max(s.longestMs, ms);
            frames.add(ms);
            if (ms > longest) longest = ms, longestIn = name;
        };

        for (; loopNow <= loops; ++loopNow) {
            int earned = 0, played = 0;
            if (peakPerLoop && loopNow > 1) restartPeak();
            notePeak(peakResidentKb(), runningSceneName(engine));
            for (const Play& p : kPlays) {
                if (smoke && &p != &kPlays[0]) break;
                const std::string file = (scripts / p.script).string();
                stars::forgetAll();  // every loop plays the same: boards without stars
                eng::ScriptRunner runner(engine, scriptWithoutChecks(file, smoke ? ScriptCut::Start : ScriptCut::All), file);
                std::ostringstream quiet;
                runner.setOutput(&quiet);
                runner.setErrors(&quiet);
                runner.setFrameHook(timedFrame);
                if (const int status = runner.run(); status != 0) {
                    say("failed %s: status %d, %s\n", p.script, status, runner.failure().c_str());
                    ++failures;
                }
                ++played;
                earned += stars::earned(p.activity);
                // Home, as the selection's home button goes: a fade to the main menu, then a second there.
                engine.mainThread.post([] {
                    Music music;
                    sceneFrame::leaveFor(music, &MainMenu::createScene);
                });
                for (int f = 0; f < 30; ++f) timedFrame();
            }
            const Heap heap = heapNow();
            peak = std::max(peak, peakResidentKb());
            say("loop %d peak %ld rss %ld heap %ld held %ld textures %d pictures %zu stars %d of %d sounds %ld silent %ld own %ld "
                "heapAtPeak %ld pictures %ld effects %ld files %ld filesEnd %ld in %s peakAt %.2f endAt %.2f\n",
                loopNow, peak, residentKb(), heap.inUseKb, heap.heldKb, plat::liveTextureCount(), engine.textures.pictureBytes() / 1024,
                earned, smoke ? 0 : played, sounds, silent, peakPerLoop ? peakResidentKb() : 0L, heapAtPeak, picturesAtPeak, effectsAtPeak,
                filesAtPeak, fileResidentKb(), peakIn.c_str(), peakAt, now() - started);
        }
        leave("(end)");
        for (const auto& [name, s] : scenes) {
            if (s.frames == 0) continue;
            say("scene %s visits %ld frames %ld longest %.1f mean %.2f rss1 %ld rssN %ld\n", name.c_str(), s.visits, s.frames,
                s.longestMs, s.sumMs / static_cast<double>(s.frames), s.firstRssKb, s.lastRssKb);
        }
        say("frames %zu median %.2f p95 %.2f longest %.1f %s\n", frames.count(), frames.quantile(0.5), frames.quantile(0.95), longest,
            longestIn.c_str());
        engine.scenes.shutdown();
        loop.reset();
        GameApplication::release();
    }
    say("end\n");
    return failures == 0 ? 0 : 1;
}

// What one measured game printed.
struct Run {
    std::string drawing;
    long startKb = 0;
    struct Loop {
        long peakKb, rssKb, heapKb, heldKb, textures, picturesKb, stars, of, sounds, silent;
        // The loop's own peak (0: not known), and then: the heap in use, the pictures' pixels, the
        // decoded effects, the pages of files (the libraries' code); those pages at the loop's end.
        long ownPeakKb, heapAtPeakKb, picturesAtPeakKb, effectsAtPeakKb, filesAtPeakKb, filesKb;
        std::string peakIn;            // the scene then ("A>B": the fade from A to B)
    };
    std::vector<Loop> loops;
    std::vector<std::string> scenes, failures;
    std::string frames;
    bool ended = false;
};

Run measure(const std::string& drawing, int loops, const std::string& scripts, bool smoke, bool audio) {
    std::vector<std::string> cmd{selfPath(), "--child", drawing, std::to_string(loops), scripts};
    if (smoke) cmd.push_back("--smoke");
    if (!audio) cmd.push_back("--no-audio");
    Run run;
    run.drawing = drawing;
    const Child c = spawnChild(cmd);
    if (c.pid <= 0) {
        run.failures.push_back("cannot start " + cmd.front());
        return run;
    }
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(c.out, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(c.out);
    int status = 0;
    waitpid(c.pid, &status, 0);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream w(line);
        std::string word;
        w >> word;
        if (word == "start") {
            w >> word >> run.startKb;
        } else if (word == "loop") {
            Run::Loop l{};
            int n = 0;
            w >> n >> word >> l.peakKb >> word >> l.rssKb >> word >> l.heapKb >> word >> l.heldKb >> word >> l.textures >> word >>
                l.picturesKb >> word >> l.stars >> word >> l.of >> word >> l.sounds >> word >> l.silent >> word >> l.ownPeakKb >> word >>
                l.heapAtPeakKb >> word >> l.picturesAtPeakKb >> word >> l.effectsAtPeakKb >> word >>
                l.filesAtPeakKb >> word >> l.filesKb >> word >> l.peakIn;
            run.loops.push_back(l);
        } else if (word == "scene") {
            run.scenes.push_back(line.substr(6));
        } else if (word == "frames") {
            run.frames = line;
        } else if (word == "failed") {
            run.failures.push_back(line.substr(7));
        } else if (word == "end") {
            run.ended = true;
        }
    }
    if (!run.ended) run.failures.push_back("the game ended early (status " + std::to_string(WEXITSTATUS(status)) + ")");
    return run;
}

double mb(long kb) { return static_cast<double>(kb) / 1024.0; }

void report(const std::vector<Run>& runs) {
    say("| drawing | peak MB after loop 1 | 2 | 4 | RSS MB at the end of loop 1 / last | growth per loop, loops 2 to last, MB | "
        "heap in use MB, loop 1 / last | GL textures | activities with their star | sounds that did not play |\n");
    say("|---|---:|---:|---:|---:|---:|---:|---:|---|---:|\n");
    for (const Run& r : runs) {
        if (r.loops.empty()) {
            say("| %s | failed | | | | | | | | |\n", r.drawing.c_str());
            continue;
        }
        const auto peakAfter = [&](std::size_t n) {
            char b[32] = "";
            if (n <= r.loops.size()) std::snprintf(b, sizeof b, "%.1f", mb(r.loops[n - 1].peakKb));
            return std::string(b);
        };
        const Run::Loop &first = r.loops.front(), &last = r.loops.back();
        char growth[32] = "";
        if (r.loops.size() >= 3)
            std::snprintf(growth, sizeof growth, "%+.2f", mb(last.rssKb - r.loops[1].rssKb) / static_cast<double>(r.loops.size() - 2));
        std::string stars;
        for (const Run::Loop& l : r.loops) stars += (stars.empty() ? "" : ", ") + std::to_string(l.stars) + "/" + std::to_string(l.of);
        say("| %s | %s | %s | %s | %.1f / %.1f | %s | %.1f / %.1f | %ld | %s | %ld of %ld |\n", r.drawing.c_str(),
            peakAfter(1).c_str(), peakAfter(2).c_str(), peakAfter(4).c_str(), mb(first.rssKb), mb(last.rssKb), growth,
            mb(first.heapKb), mb(last.heapKb), last.textures, stars.c_str(), last.silent, last.sounds);
    }
    // Each loop on its own: a peak that only the first loop reaches, or one that wanders from loop to loop.
    say("\n| drawing | loop | its own peak MB | then: heap in use MB | pictures' pixels MB | decoded effects MB | pages of files "
        "(libraries) MB | reached in (A>B: the fade from A to B) | RSS MB at its end | pages of files then |\n");
    say("|---|---:|---:|---:|---:|---:|---:|---|---:|---:|\n");
    for (const Run& r : runs)
        for (std::size_t i = 0; i < r.loops.size(); ++i) {
            const Run::Loop& l = r.loops[i];
            char own[32] = "";
            if (l.ownPeakKb > 0) std::snprintf(own, sizeof own, "%.1f", mb(l.ownPeakKb));
            say("| %s | %zu | %s | %.1f | %.1f | %.1f | %.1f | %s | %.1f | %.1f |\n", r.drawing.c_str(), i + 1, own, mb(l.heapAtPeakKb),
                mb(l.picturesAtPeakKb), mb(l.effectsAtPeakKb), mb(l.filesAtPeakKb), l.peakIn.c_str(), mb(l.rssKb), mb(l.filesKb));
        }
    for (const Run& r : runs) {
        say("\n%s: RSS %.1f MB once the main menu is up; %s\n\n", r.drawing.c_str(), mb(r.startKb), r.frames.c_str());
        say("| scene | visits | frames | longest frame ms | mean frame ms | RSS MB when left, loop 1 | last loop |\n");
        say("|---|---:|---:|---:|---:|---:|---:|\n");
        for (const std::string& line : r.scenes) {
            std::istringstream w(line);
            std::string name, word;
            long visits = 0, frames = 0, rss1 = 0, rssN = 0;
            double longest = 0, mean = 0;
            w >> name >> word >> visits >> word >> frames >> word >> longest >> word >> mean >> word >> rss1 >> word >> rssN;
            char last[32] = "";
            if (rssN > 0) std::snprintf(last, sizeof last, "%.1f", mb(rssN));
            say("| %s | %ld | %ld | %.1f | %.2f | %.1f | %s |\n", name.c_str(), visits, frames, longest, mean, mb(rss1), last);
        }
        for (const std::string& f : r.failures) say("%s: failed: %s\n", r.drawing.c_str(), f.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0) return child(argc, argv);
    const bool smoke = hasFlag(argc, argv, "--smoke");
    const int loops = std::stoi(flagValue(argc, argv, "--loops", smoke ? "1" : "4"));
    const std::string only = flagValue(argc, argv, "--drawing", "");
    const std::string scripts = flagValue(argc, argv, "--scripts", HORSECARE_SCRIPT_DIR);
    const bool audio = !hasFlag(argc, argv, "--no-audio");
    if (std::string why; !plat::GameWindow::startVideo(&why)) {
        say("bench_tour: skipped, no window: %s\n", why.c_str());
        return 0;
    }
    std::vector<Run> runs;
    for (const char* d : {"gl", "auto", "cpu"})
        if ((only.empty() && !(smoke && std::strcmp(d, "auto") == 0)) || only == d)  // the smoke run: each renderer once
            runs.push_back(measure(d, loops, scripts, smoke, audio));
    if (!only.empty() && runs.empty()) runs.push_back(measure(only, loops, scripts, smoke, audio));
    report(runs);
    for (const Run& r : runs)
        if (!r.failures.empty()) return 1;
    return 0;
}
