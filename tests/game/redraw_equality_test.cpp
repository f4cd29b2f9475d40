// Every scene of the game played in a real (hidden) window with random touches: the frame the
// renderer keeps by redrawing only what changed equals a full redraw of the same draw list, pixel
// for pixel, at many moments. Skipped without a display or without the asset pack.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>

#include "app/GameApplication.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/InputRouter.h"
#include "platform/video/GameWindow.h"
#include "platform/video/GlImageSource.h"
#include "platform/video/GlRenderer.h"
#include "platform/video/SoftRenderer.h"
#include "tests/platform/render_support.h"
#include "tests/support/SceneCatalog.h"

namespace {

using Target = plat::GlRenderer::Target;

// A child's finger: now and then down somewhere, wandering for a few frames, then up.
class RandomFinger {
public:
    explicit RandomFinger(std::uint32_t seed) : rng_(seed) {}
    void step(eng::Engine& engine) {
        if (!engine.input) return;
        std::uniform_real_distribution<float> x(0, 960), y(0, 640), nudge(-25, 25);
        if (left_ == 0) {
            if (rng_() % 6 != 0) return;
            at_ = {x(rng_), y(rng_)};
            left_ = 1 + static_cast<int>(rng_() % 12);
            engine.input->touchDown(0, at_);
        } else if (--left_ == 0) {
            engine.input->touchUp(0, at_);
        } else {
            at_ = {at_.x + nudge(rng_), at_.y + nudge(rng_)};
            engine.input->touchMove(0, at_);
        }
    }

private:
    std::mt19937 rng_;
    eng::Vec2 at_;
    int left_ = 0;
};

// Plays every scene for 60 frames, drawing each with `tracked` and, at many moments, whole with
// `reference`; `restore` puts the kept frame back where the reference drew over it.
void playEveryScene(plat::GameWindow& window, plat::FrameRenderer& tracked, plat::FrameRenderer& reference,
                    const std::function<void(const plat::Picture&)>& restore) {
    int width = 0, height = 0;
    window.drawableSize(width, height);
    eng::Engine engine;
    engine.files.setRoot(HORSECARE_BINARY_DIR "/pack");
    engine.random.seed(15);
    auto images = std::make_unique<plat::GlImageSource>();
    images->setBackgroundDecoding(true);
    plat::GlImageSource* pictures = images.get();
    engine.setImageSource(std::move(images));
    engine.scenes.setViewSize(window.windowSize());
    GameApplication::startHook()->launch();

    RandomFinger finger(15);
    eng::DrawList list;
    int compared = 0, partial = 0;
    for (const SceneEntry& scene : allScenes()) {
        SCOPED_TRACE(scene.name);
        // Asked for inside a frame, the way a button does it.
        const auto make = scene.make;
        engine.mainThread.post([&engine, make] {
            engine.input->removeAllListeners();
            engine.scenes.replaceWithFade(make(), 0.5f);
        });
        for (int frame = 0; frame < 60; ++frame) {
            finger.step(engine);
            engine.tick(engine.scenes.frameInterval());
            pictures->uploadDecoded(engine.scenes.inTransition() ? 6.0 : 0.0);
            list.clear();
            engine.scenes.draw(list);
            tracked.setDesignSize(engine.scenes.designSize());
            reference.setDesignSize(engine.scenes.designSize());
            tracked.render(list, width, height);
            if (!tracked.lastFrame().full && tracked.lastFrame().rects > 0) ++partial;
            // Every frame of the fade in, then every fourth.
            if (frame > 18 && frame % 4 != 0) continue;
            const plat::Picture kept = tracked.readFrame();
            reference.render(list, width, height);
            ASSERT_TRUE(render_test::samePixels(kept, reference.readFrame())) << "frame " << frame;
            restore(kept);
            ++compared;
        }
    }
    EXPECT_GT(compared, 200);
    EXPECT_GT(partial, 100) << "the scenes mostly change in part";
    engine.scenes.shutdown();
    GameApplication::release();
}

// Opens the hidden window the game would, or skips.
std::unique_ptr<plat::GameWindow> openWindow() {
    if (!std::filesystem::exists(HORSECARE_BINARY_DIR "/pack")) return nullptr;
    plat::WindowOptions options;
    options.hidden = true;
    return plat::GameWindow::open(options);
}

TEST(RedrawEquality, EveryScenePlayedWithRandomTouchesLooksAsAFullRedraw) {
    auto window = openWindow();
    if (!window) GTEST_SKIP() << "no window or no asset pack";
    // As the game's loop chooses: the back buffer when the window copies regions of it.
    const Target target = window->showsRegions() ? Target::BackBuffer : Target::Offscreen;
    plat::GlRenderer tracked, reference;
    std::string why;
    ASSERT_TRUE(tracked.init(&why) && reference.init(&why)) << why;
    tracked.setTarget(target);
    reference.setTarget(target);
    reference.setFullRedraw(true);
    playEveryScene(*window, tracked, reference, [&](const plat::Picture& kept) {
        if (target == Target::BackBuffer) render_test::putFrame(kept);
    });
}

// The same on the CPU, with the frames of some size cut into bands drawn by three threads.
TEST(RedrawEquality, EverySceneDrawnOnTheCpuLooksAsAFullRedraw) {
    auto window = openWindow();
    if (!window) GTEST_SKIP() << "no window or no asset pack";
    std::string why;
    ASSERT_TRUE(window->showCpuPictures(&why)) << why;
    plat::SoftRenderer tracked(3, 64 * 1024), reference(0);
    reference.setFullRedraw(true);
    playEveryScene(*window, tracked, reference, [](const plat::Picture&) {});
}

}  // namespace
