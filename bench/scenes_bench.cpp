// Scene creation and frame cost of every scene, each next to its raw lower bound:
//   creation: createScene (to the end of init) and onEnter with a cold texture cache, against
//             decoding and uploading the same picture files with SDL2_image and GL alone;
//   frames:   update, scene-tree visit and GL rendering per frame over a scripted run, against
//             drawing the very same quads from plain arrays. Drawn by OpenGL, as are the
//             baselines, whatever the game would choose on this machine.
// Usage: bench_scenes [--smoke] [--reps N] [--frames N] [--full-redraw]   (needs a display; run under xvfb-run)
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/core/Scene.h"
#include "engine/input/InputRouter.h"
#include "platform/video/GlApi.h"

using namespace bench;

int main(int argc, char** argv) {
    const bool smoke = hasFlag(argc, argv, "--smoke");
    const int reps = std::stoi(flagValue(argc, argv, "--reps", smoke ? "1" : "5"));
    const int frames = std::stoi(flagValue(argc, argv, "--frames", smoke ? "5" : "300"));

    GameRig rig;
    rig.fullRedraw = hasFlag(argc, argv, "--full-redraw");
    rig.drawing = plat::Drawing::Gl;
    std::string why;
    if (!rig.open(&why)) {
        say("bench_scenes: skipped, no window: %s\n", why.c_str());
        return 0;
    }
    rig.launchGame();
    for (int i = 0; i < 3; ++i) rig.frame();
    RawQuadDrawer raw;
    if (!raw.init(&why)) {
        say("bench_scenes: %s\n", why.c_str());
        return 1;
    }
    eng::Engine& engine = rig.engine;

    say("## Scene creation (cold texture cache, median of %d)\n\n", reps);
    say("| scene | pictures | MB decoded | createScene ms | + onEnter ms | of which image source ms | raw decode+upload ms | ratio | raw, 4 decoding threads ms |\n");
    say("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const SceneEntry& s : allScenes()) {
        std::vector<double> create, ready, source, rawTimes, rawThreaded;
        std::size_t pictures = 0;
        double megabytes = 0;
        for (int r = 0; r < reps; ++r) {
            engine.textures.removeAll();
            engine.input->removeAllListeners();
            rig.images->reset();
            const double t0 = now();
            auto scene = s.make();
            const double t1 = now();
            engine.scenes.replace(scene);
            const double t2 = now();
            create.push_back((t1 - t0) * 1e3);
            ready.push_back((t2 - t0) * 1e3);
            source.push_back(rig.images->seconds * 1e3);
            const auto loads = rig.images->loads;
            pictures = loads.size();
            rawTimes.push_back(rawDecodeAndUpload(loads) * 1e3);
            rawThreaded.push_back(rawDecodeAndUpload(loads, 4) * 1e3);
            megabytes = 0;
            for (const auto& l : loads) megabytes += static_cast<double>(l.pixels) * 4 / 1e6;
            rig.frame();  // releases the scene that left
        }
        const double c = summarize(create).median, rd = summarize(ready).median;
        const double src = summarize(source).median, rw = summarize(rawTimes).median;
        say("| %s | %zu | %.1f | %.1f | %.1f | %.1f | %.1f | %.2f | %.1f |\n", s.name, pictures, megabytes, c, rd - c, src, rw,
            rw > 0 ? rd / rw : 0.0, summarize(rawThreaded).median);
    }

    say("\n## Frame cost (%d frames each, ms per frame, mean / max)\n\n", frames);
    say("| scene | update | visit | render | engine total | draw calls | quads | raw draw | ratio |\n");
    say("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const SceneEntry& s : allScenes()) {
        engine.input->removeAllListeners();
        engine.scenes.replace(s.make());
        rig.frame();  // the first frame is the tour's business (bench_tour)
        eng::Node* scene = engine.scenes.runningScene();
        std::vector<double> update, visit, render, total, rawDraw;
        double calls = 0, quads = 0;
        int measured = 0;
        for (int f = 0; f < frames; ++f) {
            scriptedTouch(engine, f);
            const FrameTimes t = rig.frame();
            if (engine.scenes.runningScene() != scene || engine.scenes.inTransition()) break;
            update.push_back(t.update);
            visit.push_back(t.visit);
            render.push_back(t.render);
            total.push_back(t.update + t.visit + t.render);
            calls += t.drawCalls;
            quads += t.quads;
            ++measured;
            raw.load(rig.list);
            const double r0 = now();
            raw.draw(rig.viewWidth, rig.viewHeight);
            glFinish();
            rawDraw.push_back((now() - r0) * 1e3);
            rig.window->swap();
        }
        if (measured == 0) continue;
        const auto u = summarize(update), v = summarize(visit), r = summarize(render), t = summarize(total),
                   rw = summarize(rawDraw);
        say("| %s | %.3f / %.2f | %.3f / %.2f | %.3f / %.2f | %.3f / %.2f | %.1f | %.1f | %.3f / %.2f | %.2f |\n", s.name, u.mean,
            u.max, v.mean, v.max, r.mean, r.max, t.mean, t.max, calls / measured, quads / measured, rw.mean, rw.max,
            rw.mean > 0 ? t.mean / rw.mean : 0.0);
    }
    say("\npeak RSS %ld MB\n", peakResidentKb() / 1024);
    return 0;
}
