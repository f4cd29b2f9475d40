// The longest frame and the peak memory of a run through every scene, as a child plays it: the
// game starts, then every scene is entered through the game's own 0.5 s fade, created inside the
// frame that asks for it (as a button press does), and played for a while with a finger dragging.
// Every frame is timed whole: events, tick (with scene creation), draw, render, swap.
// Usage: bench_tour [--smoke] [--seconds S]   (needs a display; run under xvfb-run)
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/input/InputRouter.h"

using namespace bench;

namespace {
struct Frame {
    std::string scene;
    long index = 0;  // frame number within the scene's stay
    FrameTimes t;
};
}  // namespace

int main(int argc, char** argv) {
    const bool smoke = hasFlag(argc, argv, "--smoke");
    const double stay = std::stod(flagValue(argc, argv, "--seconds", smoke ? "0.3" : "6"));

    GameRig rig;
    std::string why;
    if (!rig.open(&why)) {
        say("bench_tour: skipped, no window: %s\n", why.c_str());
        return 0;
    }
    eng::Engine& engine = rig.engine;
    const long rssBefore = residentKb();

    // The start: the application's launch (main menu created and entered), then its first frame.
    const double l0 = now();
    rig.launchGame();
    const double launchMs = (now() - l0) * 1e3;

    std::vector<Frame> all;
    const long perScene = std::max(2L, static_cast<long>(stay / engine.scenes.frameInterval()));
    say("| scene | creating frame ms | first frames after (max of 5) ms | longest later frame ms | mean frame ms | RSS MB |\n");
    say("|---|---:|---:|---:|---:|---:|\n");
    for (const SceneEntry& s : allScenes()) {
        const bool first = all.empty();
        if (!first) {
            SceneMaker make = s.make;
            // Created inside the next tick, the way a button press or a finished action does it.
            engine.mainThread.post([&engine, make] {
                engine.input->removeAllListeners();
                engine.scenes.replaceWithFade(make(), 0.5f);
            });
        }
        double creating = first ? launchMs : 0, soon = 0, later = 0, sum = 0;
        for (long f = 0; f < perScene; ++f) {
            if (f > 20) scriptedTouch(engine, f);
            Frame fr{s.name, f, rig.frame()};
            if (first && f == 0) fr.t.total += launchMs;  // the launch belongs to the first frame
            all.push_back(fr);
            sum += fr.t.total;
            if (f == 0) creating = fr.t.total;
            else if (f <= 5) soon = std::max(soon, fr.t.total);
            else later = std::max(later, fr.t.total);
        }
        say("| %s | %.1f | %.1f | %.1f | %.2f | %ld |\n", s.name, creating, soon, later, sum / static_cast<double>(perScene),
            residentKb() / 1024);
    }

    const Frame* longest = &all.front();
    std::vector<double> totals;
    for (const Frame& f : all) {
        totals.push_back(f.t.total);
        if (f.t.total > longest->t.total) longest = &f;
    }
    const Summary sum = summarize(totals);
    say("\nframes %zu, median %.2f ms, p95 %.2f ms\n", sum.count, sum.median, sum.p95);
    say("longest frame %.1f ms: %s frame %ld (update %.1f, visit %.1f, render %.1f, swap %.1f)\n", longest->t.total,
        longest->scene.c_str(), longest->index, longest->t.update, longest->t.visit, longest->t.render, longest->t.swap);
    say("launch (main menu created and entered) %.1f ms\n", launchMs);
    say("RSS before the game %ld MB, peak RSS %ld MB\n", rssBefore / 1024, peakResidentKb() / 1024);
    return 0;
}
