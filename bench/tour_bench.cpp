// The longest frame and the peak memory of a run through every scene, as a child plays it: the
// game starts, then every scene is entered through the game's own 0.5 s fade, created inside the
// frame that asks for it (as a button press does), and played for a while with a finger dragging.
// Every frame is timed whole: events, tick (with scene creation), draw, render, swap.
// Usage: bench_tour [--smoke] [--seconds S] [--no-audio] [--no-animations] [--drawing auto|gl|cpu]   (needs a display; run under xvfb-run)
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Music.h"
#include "engine/actions/Action.h"
#include "bench/BenchSupport.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"
#include "platform/video/GlTextures.h"

using namespace bench;

namespace {
// Every frame animation the game plays, in the scene that plays it (as Music::playAnimation is
// called there: the count is one more than the number of pictures).
struct Animation {
    const char* scene;
    const char* prefix;
    int count;
    float delay;
};
const Animation kAnimations[] = {
    {"MainMenu", "mainMenu/lips/", 4, 2.0f},
    {"GamePlaySceneSelection", "mainMenu/horse/", 13, 0.2f},
    {"GamePlaySceneHurtMaking", "hutmaking/horse/", 13, 0.1f},
    {"GamePlaySceneHorseRoomCleaning", "HorseRoomCleaup/tap/", 25, 0.1f},
    {"GamePlaySceneHorseRoomCleaning", "HorseRoomCleaup/water/", 122, 0.1f},
    {"GamePlaySceneEating", "HorseEating/horse/", 81, 0.2f},
    {"GamePlaySceneSpa", "Spa/Scissor/", 3, 0.2f},
    {"GamePlaySceneHorseTreatment", "HorseTreatment/injection/", 6, 0.3f},
};

// The proposed way to play a long animation: each picture is decoded when it is first due and
// only the one on show is kept, instead of decoding all of them when the animation starts.
class StreamedAnimation : public eng::TimedAction {
public:
    using Frames = std::vector<std::pair<std::string, std::string>>;  // name, file
    StreamedAnimation(eng::Engine& engine, eng::ImageSource& images, const std::string& prefix, int count, double delay)
        : StreamedAnimation(images, find(engine, prefix, count), delay) {}
    [[nodiscard]] double length() const { return duration(); }
    void update(double p) override {
        auto* sprite = dynamic_cast<eng::Sprite*>(target_);
        if (!sprite || frames_.empty()) return;
        const auto n = frames_.size();
        const auto index = std::min(n - 1, static_cast<std::size_t>(std::max(0.0, p) * static_cast<double>(n)));
        if (index == shown_) return;
        shown_ = index;
        if (auto t = images_.load(frames_[index].first, frames_[index].second)) sprite->setTexture(t);
    }

private:
    StreamedAnimation(eng::ImageSource& images, Frames frames, double delay)
        : eng::TimedAction(delay * static_cast<double>(frames.size())), images_(images), frames_(std::move(frames)) {}
    static Frames find(eng::Engine& engine, const std::string& prefix, int count) {
        Frames out;
        for (int n = 1; n < count; ++n) {
            const std::string name = prefix + std::to_string(n) + ".png";
            if (auto path = engine.files.resolve(name)) out.emplace_back(name, path->string());
        }
        return out;
    }

    eng::ImageSource& images_;
    Frames frames_;
    std::size_t shown_ = static_cast<std::size_t>(-1);
};

struct Frame {
    std::string scene;
    long index = 0;  // frame number within the scene's stay
    FrameTimes t;
};
}  // namespace

int main(int argc, char** argv) {
    const bool smoke = hasFlag(argc, argv, "--smoke");
    const double stay = std::stod(flagValue(argc, argv, "--seconds", smoke ? "0.3" : "6"));
    // --no-audio: the recording stand-in instead of SDL2_mixer (shows what decoding sounds costs).
    const bool audio = !hasFlag(argc, argv, "--no-audio");
    // --no-animations: skip starting the frame animations (what the scenes cost on their own).
    const bool animate = !hasFlag(argc, argv, "--no-animations");

    GameRig rig;
    rig.drawing = drawingFlag(argc, argv);
    std::string why;
    if (!rig.open(&why, audio)) {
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
    struct AnimationRow {
        std::string what, scene;
        double first, after, rss;
    };
    std::vector<AnimationRow> animations, streamedRows;
    const long perScene = std::max(2L, static_cast<long>(stay / engine.scenes.frameInterval()));
    say("| scene | creating frame ms | first frames after (max of 5) ms | longest later frame ms | mean frame ms | RSS MB | GPU textures |\n");
    say("|---|---:|---:|---:|---:|---:|---:|\n");
    for (const SceneEntry& s : allScenes()) {
        const bool first = all.empty();
        if (!first) {
            const auto make = s.make;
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
        say("| %s | %.1f | %.1f | %.1f | %.2f | %ld | %d |\n", s.name, creating, soon, later, sum / static_cast<double>(perScene),
            residentKb() / 1024, plat::liveTextureCount());

        // The scene's frame animations, each started inside a frame on a sprite of its own. Long
        // ones are first played the proposed way, streamed, over their whole length.
        for (const Animation& a : kAnimations) {
            if (std::string(a.scene) != s.name || smoke || !animate) continue;
            eng::Node* scene = engine.scenes.runningScene();
            if (a.count > 20) {
                auto streamed = std::make_shared<StreamedAnimation>(engine, *rig.images, a.prefix, a.count, a.delay);
                auto holder = eng::Sprite::create(std::string(a.prefix) + "1.png");
                holder->setPosition(480, 320);
                eng::Sprite* h = holder.get();
                const long rss0 = residentKb();
                engine.mainThread.post([scene, holder, streamed] {
                    scene->addChild(holder, 50, "benchStreamed");
                    holder->runAction(streamed);
                });
                const long length = static_cast<long>(streamed->length() / engine.scenes.frameInterval()) + 5;
                double firstMs = 0, afterMs = 0;
                for (long f = 0; f < length; ++f) {
                    const FrameTimes t = rig.frame();
                    if (f == 0) firstMs = t.total;
                    else afterMs = std::max(afterMs, t.total);
                }
                h->removeFromParent(true);
                streamedRows.push_back({std::string(a.prefix) + " (" + std::to_string(a.count - 1) + " pictures)", s.name, firstMs,
                                        afterMs, static_cast<double>(residentKb() - rss0) / 1024.0});
            }
            auto sprite = eng::Sprite::create(std::string(a.prefix) + "1.png");
            sprite->setPosition(480, 320);
            eng::Sprite* raw = sprite.get();
            engine.mainThread.post([scene, sprite, a] {
                scene->addChild(sprite, 50, "benchAnimation");
                Music music;
                music.playAnimation(sprite.get(), a.count, a.prefix, a.delay, 1, false);
            });
            double firstMs = 0, afterMs = 0;
            const long rss0 = residentKb();
            for (int f = 0; f < 30; ++f) {
                Frame fr{std::string(s.name) + " starting " + a.prefix, f, rig.frame()};
                all.push_back(fr);
                if (f == 0) firstMs = fr.t.total;
                else afterMs = std::max(afterMs, fr.t.total);
            }
            raw->removeFromParent(true);
            animations.push_back({std::string(a.prefix) + " (" + std::to_string(a.count - 1) + " pictures)", s.name, firstMs,
                                  afterMs, static_cast<double>(residentKb() - rss0) / 1024.0});
        }
    }

    if (!animations.empty()) {
        say("\n| animation | scene | first frame ms | longest of the next 29 ms | RSS growth MB |\n|---|---|---:|---:|---:|\n");
        for (const auto& a : animations)
            say("| %s | %s | %.1f | %.1f | %+.0f |\n", a.what.c_str(), a.scene.c_str(), a.first, a.after, a.rss);
        say("\nStreamed (each picture decoded when due, only the one on show kept), over the whole animation:\n\n");
        say("| animation | scene | first frame ms | longest later frame ms | RSS growth MB |\n|---|---|---:|---:|---:|\n");
        for (const auto& a : streamedRows)
            say("| %s | %s | %.1f | %.1f | %+.0f |\n", a.what.c_str(), a.scene.c_str(), a.first, a.after, a.rss);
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
