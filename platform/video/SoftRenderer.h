#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/video/BackdropPlan.h"
#include "platform/video/DamageTracker.h"
#include "platform/video/FrameRenderer.h"
#include "platform/video/SoftCanvas.h"
#include "platform/video/SoftStamps.h"

namespace plat {

// Draws eng::DrawLists on the CPU into a canvas of its own, the window's picture, for machines
// whose GL is itself a software rasteriser: there a small change costs only its pixels, not a
// pass through the GL pipeline and its threads. Textures come from GlTextures' memory store
// (setTexturesInMemory(true)); clips, blend modes, damage tracking and the backdrop under
// animations are those of GlRenderer, and a damage-tracked frame equals a full redraw byte for byte.
//
// Small changes are drawn on the calling thread alone; a frame with much to draw (several layers
// over most of the window) is cut into bands drawn by worker threads at once (the canvas allows disjoint rectangles in
// parallel). Main thread only; the workers live as long as the renderer.
class SoftRenderer final : public FrameRenderer {
public:
    // A frame whose redrawn rectangles and the quads drawn in them (those after the backdrop,
    // each counted once) cover more pixels than this, about two and a half layers over a
    // 960 × 640 window, is drawn by the workers too. Below it one thread draws it in a few
    // milliseconds, and waking the others costs more processor time than it saves: an idle
    // scene's animations, even rain over the whole window, stay on the main thread.
    static constexpr long kBandedWork = 1536 * 1024;

    // `workers`: threads for large frames besides the calling one (0: draw everything here);
    // `bandedWork`: from how many pixels of work a frame is large.
    explicit SoftRenderer(unsigned workers = defaultWorkers(), long bandedWork = kBandedWork);
    ~SoftRenderer() override;
    SoftRenderer(const SoftRenderer&) = delete;
    SoftRenderer& operator=(const SoftRenderer&) = delete;

    // One fewer than the CPUs the process may use (plat::usableCpus), at most 7.
    [[nodiscard]] static unsigned defaultWorkers();

    void setDesignSize(eng::Size s) override { design_ = s; }
    void setFullRedraw(bool on) override;
    // Small turned quads alike but for their place drawn from one stamp (SoftStamps; the default),
    // or each sampled as it lies (for comparison).
    void setStamps(bool on) { stampsOn_ = on; }
    void invalidate() override { frame_.invalidate(); }
    void render(const eng::DrawList& list, int viewportWidth, int viewportHeight) override;
    [[nodiscard]] const FrameStats& lastFrame() const override { return stats_; }
    [[nodiscard]] bool needsPresent() const override { return !changed_.empty(); }
    // Draws from now on straight into the window's surface where the window takes that
    // (GameWindow::drawsIntoSurface), blue first; show() then only tells it what changed.
    void drawIntoWindow(GameWindow& window);
    // Shows the changed rectangles in the window (copying them into its surface unless they were
    // drawn there).
    void show(GameWindow& window) override;
    [[nodiscard]] Picture readFrame() const override;

private:
    // The rectangles drawn since the last call (y from the bottom), for showing them.
    [[nodiscard]] std::vector<PixelRect> takeChanged();
    // Rectangles cost the CPU only their pixels: many keep scattered changes small. A change of
    // half the window or more is drawn whole, as by the GL renderer.
    static constexpr std::size_t kMaxRects = 48;
    static constexpr double kFullShare = 0.5;

    // Puts the canvas where this frame is drawn: in the window's surface when it has one large
    // enough, else in memory of its own. False when that moved: everything must be drawn anew.
    [[nodiscard]] bool placeCanvas(int width, int height);
    long draw(const std::vector<eng::DrawCommand>& list, SoftCanvas& target, const std::vector<PixelRect>& rects);
    void updateBackdrop(const std::vector<eng::DrawCommand>& list);
    // Draws the list into the rectangle from scratch; workers call it at once for disjoint bands.
    void drawPass(const PixelRect& rect);
    void drawBands(const std::vector<PixelRect>& rects);
    void work();

    eng::Size design_{960, 640};
    eng::Color4 clear_{0, 0, 0, 255};
    bool fullRedraw_ = false;
    SoftCanvas canvas_;
    GameWindow* window_ = nullptr;     // drawn into, when set
    std::uint8_t* memory_ = nullptr;   // the window's memory the canvas is in, or null: its own
    std::ptrdiff_t pitch_ = 0;
    // The leading commands drawn alone while they stay the same (see BackdropPlan).
    SoftCanvas backdropCanvas_;
    BackdropPlan backdrop_;
    DamageTracker frame_{kMaxRects, kFullShare};
    FrameStats stats_;
    std::vector<PixelRect> changed_;

    // This frame, read by every pass: the list in pixels and each quad's texture.
    const std::vector<eng::DrawCommand>* list_ = nullptr;
    SoftCanvas* target_ = nullptr;
    std::vector<eng::DrawCommand> pixelList_;
    std::vector<const SoftTexture*> textures_;
    std::vector<std::uint64_t> serials_;  // each command's texture's pixels (TextureFacts::serial)
    SoftStamps stamps_;
    bool stampsOn_ = true;

    // Workers: they take bands from jobs_ until none is left; the calling thread helps.
    long bandedWork_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<PixelRect> jobs_;
    std::size_t nextJob_ = 0, jobsDone_ = 0;
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
};

}  // namespace plat
