#include "platform/video/SoftRenderer.h"

#include <algorithm>

#include "platform/services/UsableCpus.h"
#include "platform/video/GameWindow.h"
#include "platform/video/GlTextures.h"

namespace plat {

namespace {

// Bands are about this many pixels: enough of them that the threads finish together.
constexpr long kBandPixels = 32 * 1024;

SoftBlend softBlend(QuadBlend b) {
    switch (b) {
        case QuadBlend::Additive: return SoftBlend::Additive;
        case QuadBlend::Opaque: return SoftBlend::Opaque;
        case QuadBlend::Alpha: break;
    }
    return SoftBlend::Alpha;
}

// The clip stack of a pass: what each open clip marked with, and whether it is in use yet.
struct Clip {
    float threshold = 0;
    bool inUse = false;
    bool holds = false;             // its mask holds the whole rectangle drawn
    std::vector<std::size_t> mask;  // the quads that marked it
};

}  // namespace

unsigned SoftRenderer::defaultWorkers() {
    const unsigned n = usableCpus();
    return n > 1 ? std::min(n - 1, 7u) : 0;
}

SoftRenderer::SoftRenderer(unsigned workers, long bandedWork) : bandedWork_(bandedWork) {
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

SoftRenderer::~SoftRenderer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void SoftRenderer::setFullRedraw(bool on) {
    fullRedraw_ = on;
    frame_.invalidate();
}

void SoftRenderer::render(const eng::DrawList& list, int viewportWidth, int viewportHeight) {
    stats_ = {};
    if (viewportWidth <= 0 || viewportHeight <= 0) return;
    if (!(design_.width > 0)) design_.width = 960;
    if (!(design_.height > 0)) design_.height = 640;
    if (!placeCanvas(viewportWidth, viewportHeight)) frame_.invalidate();
    const std::vector<eng::DrawCommand>& commands = list.commands();
    for (const eng::DrawCommand& c : commands) stats_.quads += c.kind == eng::DrawCommand::Kind::Quad;
    const bool full = !frame_.begin(commands, viewportWidth, viewportHeight, design_, clear_, !fullRedraw_);
    if (!full && frame_.damage().empty()) return;  // nothing changed

    // Corners in pixels and textures looked up once, for every pass to read.
    const float sx = static_cast<float>(viewportWidth) / design_.width, sy = static_cast<float>(viewportHeight) / design_.height;
    pixelList_ = commands;
    textures_.assign(commands.size(), nullptr);
    serials_.assign(commands.size(), 0);
    std::uint32_t handle = 0;  // runs of one texture (particles) look it up once
    const SoftTexture* texture = nullptr;
    std::uint64_t serial = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        for (eng::Vertex& v : pixelList_[i].v) v.x *= sx, v.y *= sy;
        if (!commands[i].texture) continue;
        if (commands[i].texture != handle) {
            handle = commands[i].texture, texture = textureInMemory(handle);
            const TextureFacts* facts = frame_.factsOf(handle);
            serial = facts ? facts->serial : 0;
        }
        textures_[i] = texture;
        serials_[i] = serial;
    }
    if (stampsOn_) stamps_.plan(pixelList_, textures_, serials_, canvas_.blueFirst());
    else stamps_.clear();
    if (!fullRedraw_) updateBackdrop(commands);
    frame_.classify(commands);
    const std::vector<PixelRect> rects = full ? std::vector<PixelRect>{{0, 0, viewportWidth, viewportHeight}} : frame_.damage();
    const long pixels = draw(commands, canvas_, rects);

    stats_.full = full;
    stats_.backdrop = !backdrop_.commands().empty();
    stats_.backdropCommands = static_cast<int>(backdrop_.commands().size());
    stats_.rects = static_cast<int>(rects.size());
    stats_.pixels = pixels;
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (commands[i].kind == eng::DrawCommand::Kind::Quad && frame_.roles()[i] != QuadRole::Skipped)
            for (const PixelRect& r : rects) stats_.quadsDrawn += intersects(frame_.boxes()[i], r);
    stats_.drawCalls = stats_.quadsDrawn;
    if (full) changed_.assign(1, rects.front());
    else changed_.insert(changed_.end(), rects.begin(), rects.end());
    if (changed_.size() > 4 * frame_.maxRects()) {
        // Frames that were not shown for a while: one rectangle holds them all.
        PixelRect all = changed_.front();
        for (const PixelRect& r : changed_) all = unite(all, r);
        changed_.assign(1, all);
    }
}

// Draws the list (classified) into the rectangles of the canvas; returns their pixels.
long SoftRenderer::draw(const std::vector<eng::DrawCommand>& list, SoftCanvas& target, const std::vector<PixelRect>& rects) {
    list_ = &list;
    target_ = &target;
    long pixels = 0, work = 0;
    const std::size_t first = target_ == &canvas_ ? backdrop_.commands().size() : 0;
    for (const PixelRect& r : rects) {
        pixels += r.area();
        work += r.area();
        for (std::size_t i = first; i < list.size() && work <= bandedWork_; ++i) {
            if (list[i].kind != eng::DrawCommand::Kind::Quad || frame_.roles()[i] == QuadRole::Skipped) continue;
            const PixelRect& b = frame_.boxes()[i];
            work += PixelRect{std::max(b.x0, r.x0), std::max(b.y0, r.y0), std::min(b.x1, r.x1), std::min(b.y1, r.y1)}.area();
        }
    }
    if (work > bandedWork_ && !workers_.empty()) {
        drawBands(rects);
        if (target_ == &canvas_) stats_.threads = static_cast<int>(workers_.size()) + 1;
    } else {
        for (const PixelRect& r : rects) drawPass(r);
    }
    list_ = nullptr;
    target_ = nullptr;
    return pixels;
}

// Keeps the backdrop while the commands it holds stay as they were; otherwise, once the leading
// commands have stayed the same for a few drawn frames, draws them alone into a new one.
void SoftRenderer::updateBackdrop(const std::vector<eng::DrawCommand>& list) {
    const BackdropPlan::Step step = backdrop_.update(list, frame_);
    if (step.drop) {
        backdropCanvas_ = SoftCanvas();
        backdropCanvas_.setBlueFirst(canvas_.blueFirst());
    }
    if (step.make == 0) return;
    // Drawn as they stand alone: what later commands cover now may show later.
    const std::vector<eng::DrawCommand> leading(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(step.make));
    frame_.classify(leading);
    backdropCanvas_.resize(canvas_.width(), canvas_.height(), canvas_.topRowFirst());
    (void)draw(leading, backdropCanvas_, {PixelRect{0, 0, canvas_.width(), canvas_.height()}});
    backdrop_.made(list, step.make, frame_.drawnWithNow());
}

// Clears the rectangle (unless an opaque quad covers it) and draws the list into it. Clip markers
// work as in GlRenderer: the stencil counts the clips covering a pixel, clip k marks where k - 1
// outer clips overlap, draws where it is k, and takes its mark out again when it ends.
void SoftRenderer::drawPass(const PixelRect& rect) {
    using Kind = eng::DrawCommand::Kind;
    const std::vector<eng::DrawCommand>& list = *list_;
    SoftCanvas& canvas = *target_;
    std::size_t start = frame_.coveredFrom(list, rect);
    bool covered = start < list.size();
    if (!covered) start = 0;
    // The kept backdrop holds what the leading commands draw: copied, it stands for all of them.
    if (target_ == &canvas_ && backdrop_.startsPass(list, start, covered)) {
        canvas.copyFrom(backdropCanvas_, rect);
        start = backdrop_.commands().size();
        covered = true;
    }
    if (!covered) canvas.fill(rect, clear_);
    if (std::any_of(list.begin() + static_cast<std::ptrdiff_t>(start), list.end(),
                    [](const eng::DrawCommand& c) { return c.kind == Kind::StencilBegin; }))
        canvas.clearStencil(rect);
    // A clip whose mask is one solid rectangle holding the whole of this one (a scroll view's
    // window) clips nothing here: it is left out of the stencil, its contents drawn as around it.
    const auto holdsRect = [&](std::size_t i) {
        return list[i].alphaThreshold < 1 && i + 2 < list.size() && list[i + 1].kind == Kind::Quad && list[i + 1].texture == 0 &&
               list[i + 2].kind == Kind::StencilUse && contains(pixelsInside(pixelList_[i + 1]), rect);
    };
    std::vector<Clip> clips;
    std::uint8_t marked = 0;  // clips in the stencil: those that do not hold the rectangle
    int ignored = 0;
    const auto draw = [&](std::size_t i, const SoftStencil& stencil) {
        const eng::DrawCommand& c = pixelList_[i];
        if (c.texture && !textures_[i]) return;  // a texture that is gone shows nothing
        const SoftStamps::Use& stamp = stamps_.of(i);
        if (stamp.stamp && stencil.mode == SoftStencil::Mode::Off && frame_.blends()[i] != QuadBlend::Opaque) {
            canvas.drawQuad(stamp.at, &stamp.stamp->picture, true, softBlend(frame_.blends()[i]), stencil, rect);
            return;
        }
        canvas.drawQuad(c.v, textures_[i], frame_.nearest()[i], softBlend(frame_.blends()[i]), stencil, rect);
    };
    for (std::size_t i = start; i < list.size(); ++i) {
        switch (list[i].kind) {
            case Kind::Quad: {
                if (frame_.roles()[i] == QuadRole::Skipped || !intersects(frame_.boxes()[i], rect)) break;
                if (!clips.empty() && !clips.back().inUse) {
                    if (clips.back().holds) break;  // its mask
                    clips.back().mask.push_back(i);
                    draw(i, {SoftStencil::Mode::Mark, static_cast<std::uint8_t>(marked - 1), clips.back().threshold});
                } else {
                    draw(i, marked == 0 ? SoftStencil{} : SoftStencil{SoftStencil::Mode::Use, marked, -1});
                }
                break;
            }
            case Kind::StencilBegin:
                if (clips.size() >= kMaxClipDepth) {
                    ++ignored;
                } else {
                    clips.push_back(Clip{list[i].alphaThreshold, false, holdsRect(i), {}});
                    marked += !clips.back().holds;
                }
                break;
            case Kind::StencilUse:
                if (ignored == 0 && !clips.empty()) clips.back().inUse = true;
                break;
            case Kind::StencilEnd:
                if (ignored > 0) {
                    --ignored;
                } else if (!clips.empty()) {
                    const Clip done = std::move(clips.back());
                    clips.pop_back();
                    if (done.holds) break;
                    for (std::size_t m : done.mask) draw(m, {SoftStencil::Mode::Unmark, marked, done.threshold});
                    --marked;
                }
                break;
        }
    }
}

// Cuts the rectangles into bands of rows and draws them on every thread at once. Rectangles may
// overlap, and two passes must not draw the same pixels at once: each first loses what the ones
// before it hold.
void SoftRenderer::drawBands(const std::vector<PixelRect>& rects) {
    std::vector<PixelRect> apart;
    for (const PixelRect& r : rects) {
        std::vector<PixelRect> pieces{r};
        for (const PixelRect& d : apart) {
            std::vector<PixelRect> left;
            for (const PixelRect& p : pieces) {
                if (!intersects(p, d)) {
                    left.push_back(p);
                    continue;
                }
                // What of p lies below, above, left and right of d.
                if (p.y0 < d.y0) left.push_back({p.x0, p.y0, p.x1, d.y0});
                if (d.y1 < p.y1) left.push_back({p.x0, d.y1, p.x1, p.y1});
                const int y0 = std::max(p.y0, d.y0), y1 = std::min(p.y1, d.y1);
                if (p.x0 < d.x0) left.push_back({p.x0, y0, d.x0, y1});
                if (d.x1 < p.x1) left.push_back({d.x1, y0, p.x1, y1});
            }
            pieces.swap(left);
        }
        apart.insert(apart.end(), pieces.begin(), pieces.end());
    }
    std::vector<PixelRect> bands;
    for (const PixelRect& r : apart) {
        const int width = std::max(1, r.x1 - r.x0);
        const int rows = std::max(1, static_cast<int>(kBandPixels / width));
        for (int y = r.y0; y < r.y1; y += rows) bands.push_back({r.x0, y, r.x1, std::min(r.y1, y + rows)});
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_ = std::move(bands);
        nextJob_ = jobsDone_ = 0;
        ++generation_;
    }
    wake_.notify_all();
    std::unique_lock<std::mutex> lock(mutex_);
    while (nextJob_ < jobs_.size()) {
        const PixelRect band = jobs_[nextJob_++];
        lock.unlock();
        drawPass(band);
        lock.lock();
        ++jobsDone_;
    }
    done_.wait(lock, [this] { return jobsDone_ == jobs_.size(); });
    jobs_.clear();
}

void SoftRenderer::work() {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && nextJob_ < jobs_.size()); });
        if (stopping_) return;
        seen = generation_;
        while (nextJob_ < jobs_.size()) {
            const PixelRect band = jobs_[nextJob_++];
            lock.unlock();
            drawPass(band);
            lock.lock();
            if (++jobsDone_ == jobs_.size()) done_.notify_one();
        }
    }
}

std::vector<PixelRect> SoftRenderer::takeChanged() {
    std::vector<PixelRect> out;
    out.swap(changed_);
    return out;
}

void SoftRenderer::drawIntoWindow(GameWindow& window) {
    if (!window.drawsIntoSurface()) return;
    window_ = &window;
    canvas_.setBlueFirst(true);
    backdropCanvas_.setBlueFirst(true);
    frame_.invalidate();
}

bool SoftRenderer::placeCanvas(int width, int height) {
    if (window_) {
        const GameWindow::SurfaceMemory m = window_->surfaceMemory();
        if (m.top && m.width >= width && m.height >= height) {
            if (m.top == memory_ && m.pitch == pitch_ && canvas_.width() == width && canvas_.height() == height) return true;
            canvas_.useMemory(m.top, width, height, m.pitch);
            memory_ = m.top, pitch_ = m.pitch;
            return false;
        }
    }
    if (!memory_ && canvas_.width() == width && canvas_.height() == height) return true;
    canvas_.resize(width, height);
    memory_ = nullptr;
    return false;
}

void SoftRenderer::show(GameWindow& window) {
    if (memory_ && &window == window_) window.showSurface(takeChanged(), canvas_.height());
    else window.showPixels(canvas_, takeChanged());
}

Picture SoftRenderer::readFrame() const {
    Picture p;
    const int width = canvas_.width(), height = canvas_.height();
    if (width <= 0 || height <= 0) return p;
    p.width = width;
    p.height = height;
    const std::size_t row = std::size_t(width) * 4;
    p.rgba.resize(row * std::size_t(height));
    // Canvas rows run bottom to top.
    for (int y = 0; y < height; ++y) std::copy_n(canvas_.row(height - 1 - y), row, p.rgba.data() + row * std::size_t(y));
    std::uint8_t* px = p.rgba.data();
    for (std::size_t i = 3, n = p.rgba.size(); i < n; i += 4) px[i] = 255;
    if (canvas_.blueFirst())
        for (std::size_t i = 0, n = p.rgba.size(); i < n; i += 4) std::swap(px[i], px[i + 2]);
    return p;
}

}  // namespace plat
