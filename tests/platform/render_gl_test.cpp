// The OpenGL renderer, drawn into a real (hidden) window and read back. Skipped without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "platform/files/Picture.h"
#include "platform/video/GameWindow.h"
#include "platform/video/GlImageSource.h"
#include "platform/video/GlRenderer.h"
#include "platform/video/GlTextures.h"
#include "render_random_world.h"
#include "render_support.h"

using namespace render_test;
using eng::BlendMode;
using eng::DrawCommand;

namespace {

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

class Render : public ::testing::Test {
protected:
    void SetUp() override { open(960, 640); }

    void open(int w, int h) {
        renderer.reset();
        window.reset();
        plat::WindowOptions o;
        o.width = w;
        o.height = h;
        o.hidden = true;
        std::string why;
        window = plat::GameWindow::open(o, &why);
        if (!window) GTEST_SKIP() << "no window: " << why;
        renderer = std::make_unique<plat::GlRenderer>();
        ASSERT_TRUE(renderer->init(&why)) << why;
        window->drawableSize(width, height);
    }
    void TearDown() override {
        for (const std::uint32_t t : textures) plat::releaseTexture(t);
        textures.clear();
        renderer.reset();
        window.reset();
    }

    // Draws the list and reads the frame back, top row first.
    plat::Picture draw(const eng::DrawList& list) {
        renderer->render(list, width, height);
        return renderer->readFrame();
    }
    // The read-back pixel at design point (x, y) of a 960 × 640 frame.
    static ::testing::AssertionResult at(const plat::Picture& p, int x, int y, Rgba want, int tol = 3) {
        return pixelNear(p, x * p.width / 960, p.height - 1 - y * p.height / 640, want, tol);
    }
    std::uint32_t texture(const plat::Picture& straight) { return uploadStraight(straight, textures); }

    std::unique_ptr<plat::GameWindow> window;
    std::unique_ptr<plat::GlRenderer> renderer;
    int width = 0, height = 0;
    std::vector<std::uint32_t> textures;
};

TEST_F(Render, ContextHasTheRequestedBuffers) {
    const plat::GlAttributes g = window->granted();
    EXPECT_GE(g.red, 8);
    EXPECT_GE(g.alpha, 8);
    EXPECT_GE(g.depth, 24);
    EXPECT_GE(g.stencil, 8);
    EXPECT_EQ(g.samples, 0);
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 640);
}

TEST_F(Render, DesignAreaFillsTheViewportWithYUp) {
    eng::DrawList list;
    quad(list, 0, 0, 480, 320, kRed);  // bottom-left quarter
    const auto p = draw(list);
    EXPECT_TRUE(at(p, 10, 10, kRed));
    EXPECT_TRUE(at(p, 470, 310, kRed));
    EXPECT_TRUE(at(p, 490, 10, kBlack));
    EXPECT_TRUE(at(p, 10, 330, kBlack));
}


TEST_F(Render, ExactFitStretchesEachAxisOnItsOwn) {
    open(400, 400);
    ASSERT_EQ(width, 400);
    eng::DrawList list;
    quad(list, 0, 0, 480, 640, kRed);      // left half of the design area
    quad(list, 480, 0, 960, 160, kGreen);  // bottom quarter of the right half
    const auto p = draw(list);
    EXPECT_TRUE(pixelNear(p, 0, 0, kRed));
    EXPECT_TRUE(pixelNear(p, 198, 399, kRed));
    EXPECT_TRUE(pixelNear(p, 201, 0, kBlack));
    EXPECT_TRUE(pixelNear(p, 300, 301, kGreen));
    EXPECT_TRUE(pixelNear(p, 300, 298, kBlack));
    EXPECT_TRUE(pixelNear(p, 399, 399, kGreen));
}

TEST_F(Render, PicturesArePremultipliedAndShownUpright) {
    // Top half opaque green, bottom half half-transparent red, as stored in the file.
    TempDir dir;
    writePng(dir.file("p.png"), makePicture(8, 8, [](int, int y) { return y < 4 ? kGreen : Rgba{255, 0, 0, 128}; }));
    plat::GlImageSource source;
    const auto tex = source.load("p.png", dir.file("p.png"));
    ASSERT_TRUE(tex);
    eng::DrawList list;
    quad(list, 100, 100, 300, 300, {255, 255, 255, 255}, tex->handle());
    const auto p = draw(list);
    EXPECT_TRUE(at(p, 200, 250, kGreen));
    // Straight alpha drawn as premultiplied would show full red here.
    EXPECT_TRUE(at(p, 200, 150, {128, 0, 0, 255}));
}

TEST_F(Render, SceneSpriteRotatedTintedAndHalfTransparent) {
    TempDir dir;
    writePng(dir.file("bar.png"), makePicture(200, 40, [](int, int) { return Rgba{255, 255, 255, 255}; }));
    eng::Engine engine;
    engine.files.setRoot(dir.path());
    engine.setImageSource(std::make_unique<plat::GlImageSource>());
    auto root = eng::Node::make<eng::Node>();
    auto sprite = eng::Sprite::create("bar.png");
    ASSERT_NE(sprite->texture()->handle(), 0u);
    sprite->setPosition({480, 320});
    sprite->setRotation(30);  // clockwise
    sprite->setColor({255, 0, 0});
    sprite->setOpacity(128);
    root->addChild(sprite);

    eng::DrawList list;
    quad(list, 0, 0, 960, 640, kBlue);
    root->visit(list, eng::Affine::identity(), eng::DrawState{});
    const auto p = draw(list);
    const Rgba mix{128, 0, 127, 255};  // half red over blue
    EXPECT_TRUE(at(p, 480, 320, mix));
    // 80 units along the bar, turned clockwise: down and to the right; up and right is outside.
    EXPECT_TRUE(at(p, 480 + 69, 320 - 40, mix));
    EXPECT_TRUE(at(p, 480 + 69, 320 + 40, kBlue));
    EXPECT_TRUE(at(p, 480 - 69, 320 + 40, mix));
    EXPECT_TRUE(at(p, 480 + 95, 320 + 15, kBlue));  // inside the unturned bar only
}

TEST_F(Render, AdditiveAddsAndAlphaCovers) {
    eng::DrawList list;
    quad(list, 0, 0, 960, 640, kBlue);
    const Rgba halfRed{128, 0, 0, 128};  // premultiplied
    quad(list, 0, 0, 480, 640, halfRed, 0, BlendMode::Additive);
    quad(list, 480, 0, 960, 640, halfRed, 0, BlendMode::Alpha);
    const auto p = draw(list);
    EXPECT_TRUE(at(p, 200, 300, {128, 0, 255, 255}));
    EXPECT_TRUE(at(p, 700, 300, {128, 0, 127, 255}));
}

TEST_F(Render, PartOfATextureShowsOnlyThatPart) {
    // A bar display shows a sub-rectangle of its picture: left half red, right half green.
    const std::uint32_t tex = texture(makePicture(16, 4, [](int x, int) { return x < 8 ? kRed : kGreen; }));
    eng::DrawList list;
    quad(list, 0, 0, 400, 100, {255, 255, 255, 255}, tex, BlendMode::Alpha, 0.0f, 0.45f);
    const auto p = draw(list);
    EXPECT_TRUE(at(p, 5, 50, kRed));
    EXPECT_TRUE(at(p, 395, 50, kRed));
    EXPECT_TRUE(at(p, 405, 50, kBlack));
}

TEST_F(Render, StencilClipsToTheOpaquePartOfTheMask) {
    // Mask picture: left half opaque, right half fully transparent.
    const std::uint32_t mask = texture(makePicture(8, 8, [](int x, int) { return x < 4 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0}; }));
    eng::DrawList list;
    list.addMarker(DrawCommand::Kind::StencilBegin, 0.0f);
    quad(list, 100, 100, 300, 300, {255, 255, 255, 255}, mask);
    list.addMarker(DrawCommand::Kind::StencilUse);
    quad(list, 0, 0, 960, 640, kRed);
    list.addMarker(DrawCommand::Kind::StencilEnd);
    quad(list, 700, 100, 800, 200, kGreen);  // clipping is off again
    const auto p = draw(list);
    EXPECT_TRUE(at(p, 150, 200, kRed));
    EXPECT_TRUE(at(p, 250, 200, kBlack));
    EXPECT_TRUE(at(p, 50, 50, kBlack));
    EXPECT_TRUE(at(p, 500, 500, kBlack));
    EXPECT_TRUE(at(p, 750, 150, kGreen));

    // The mask itself is never drawn.
    eng::DrawList maskOnly;
    maskOnly.addMarker(DrawCommand::Kind::StencilBegin, 0.0f);
    quad(maskOnly, 100, 100, 300, 300, {255, 255, 255, 255}, mask);
    maskOnly.addMarker(DrawCommand::Kind::StencilEnd);
    EXPECT_TRUE(at(draw(maskOnly), 150, 200, kBlack));
}

TEST_F(Render, NestedClipsDrawWhereBothOverlapAndUnwindInOrder) {
    eng::DrawList list;
    list.addMarker(DrawCommand::Kind::StencilBegin);
    quad(list, 100, 100, 500, 300, kBlack);
    quad(list, 100, 100, 300, 300, kBlack);  // overlapping mask quads count once
    list.addMarker(DrawCommand::Kind::StencilUse);
    list.addMarker(DrawCommand::Kind::StencilBegin);
    quad(list, 300, 100, 700, 300, kBlack);
    list.addMarker(DrawCommand::Kind::StencilUse);
    quad(list, 0, 0, 960, 640, kRed);    // inner clip: 300..500 only
    list.addMarker(DrawCommand::Kind::StencilEnd);
    quad(list, 0, 200, 960, 640, kGreen);  // outer clip again: 100..500, upper half
    list.addMarker(DrawCommand::Kind::StencilEnd);
    quad(list, 0, 600, 960, 640, kBlue);  // no clip
    const auto p = draw(list);
    EXPECT_TRUE(at(p, 400, 150, kRed));
    EXPECT_TRUE(at(p, 200, 150, kBlack));
    EXPECT_TRUE(at(p, 600, 150, kBlack));
    EXPECT_TRUE(at(p, 200, 250, kGreen));
    EXPECT_TRUE(at(p, 400, 250, kGreen));
    EXPECT_TRUE(at(p, 600, 250, kBlack));
    EXPECT_TRUE(at(p, 10, 620, kBlue));
    EXPECT_TRUE(at(p, 900, 620, kBlue));
}

TEST_F(Render, UnbalancedStencilMarkersAreHarmless) {
    eng::DrawList list;
    list.addMarker(DrawCommand::Kind::StencilEnd);  // nothing to end
    list.addMarker(DrawCommand::Kind::StencilUse);  // nothing to use
    quad(list, 0, 0, 100, 100, kRed);
    list.addMarker(DrawCommand::Kind::StencilBegin);  // never ended: the frame ends it
    quad(list, 500, 500, 600, 600, kBlack);
    list.addMarker(DrawCommand::Kind::StencilUse);
    quad(list, 0, 0, 960, 640, kGreen);
    auto p = draw(list);
    EXPECT_TRUE(at(p, 50, 50, kRed));
    EXPECT_TRUE(at(p, 550, 550, kGreen));
    EXPECT_TRUE(at(p, 300, 300, kBlack));
    // The next frame starts unclipped.
    eng::DrawList next;
    quad(next, 0, 0, 960, 640, kBlue);
    EXPECT_TRUE(at(draw(next), 300, 300, kBlue));
}

TEST_F(Render, NeighbouringQuadsOfOneTextureAndBlendShareADrawCall) {
    const std::uint32_t a = texture(makePicture(2, 2, [](int, int) { return kRed; }));
    const std::uint32_t b = texture(makePicture(2, 2, [](int, int) { return kGreen; }));
    using Step = std::function<void(eng::DrawList&)>;
    const auto q = [](std::uint32_t t, BlendMode m = BlendMode::Alpha) {
        return Step([=](eng::DrawList& l) { quad(l, 0, 0, 10, 10, kRed, t, m); });
    };
    const auto marker = [](DrawCommand::Kind k) { return Step([=](eng::DrawList& l) { l.addMarker(k); }); };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int drawCalls;
    };
    const std::vector<Case> cases = {
        {"empty", {}, 0},
        {"one texture", {q(a), q(a), q(a), q(a), q(a)}, 1},
        {"solid colour", {q(0), q(0)}, 1},
        {"alternating textures", {q(a), q(b), q(a)}, 3},
        {"runs of textures", {q(a), q(a), q(b), q(b)}, 2},
        {"blend change", {q(a), q(a, BlendMode::Additive), q(a)}, 3},
        // Mask, clipped content and the mask once more to take the clip out.
        {"clip", {q(a), marker(DrawCommand::Kind::StencilBegin), q(a), marker(DrawCommand::Kind::StencilUse), q(a),
                  marker(DrawCommand::Kind::StencilEnd), q(a)}, 5},
    };
    for (const Case& c : cases) {
        eng::DrawList list;
        for (const Step& s : c.steps) s(list);
        renderer->render(list, width, height);
        EXPECT_EQ(renderer->lastFrame().drawCalls, c.drawCalls) << c.what;
    }
    // More quads than one call can index are split.
    eng::DrawList many;
    for (int i = 0; i < 20000; ++i) quad(many, 0, 0, 1, 1, kRed, a);
    renderer->render(many, width, height);
    EXPECT_EQ(renderer->lastFrame().drawCalls, 2);
    EXPECT_EQ(renderer->lastFrame().quads, 20000);
}

TEST_F(Render, GpuTexturesGoWithTheirLastOwner) {
    TempDir dir;
    writePng(dir.file("s.png"), makePicture(4, 4, [](int, int) { return kRed; }));
    const std::string bytes = readBytes(dir.file("s.png"));
    const int before = plat::liveTextureCount();
    {
        plat::GlImageSource source;
        auto fromFile = source.load("s.png", dir.file("s.png"));
        auto fromBytes = source.loadBytes("embedded", bytes);
        ASSERT_TRUE(fromFile && fromBytes);
        EXPECT_NE(fromFile->handle(), 0u);
        EXPECT_NE(fromFile->handle(), fromBytes->handle());
        EXPECT_EQ(fromBytes->width(), 4);
        EXPECT_EQ(plat::liveTextureCount(), before + 2);
        EXPECT_FALSE(source.loadBytes("broken", bytes.substr(0, 30)));
        EXPECT_FALSE(source.load("missing", dir.file("missing.png")));
        auto shared = fromFile;
        fromFile.reset();
        EXPECT_EQ(plat::liveTextureCount(), before + 2);
    }
    EXPECT_EQ(plat::liveTextureCount(), before);
}

TEST_F(Render, BackgroundDecodedPicturesArriveOnUploadAndBrokenOnesStayInvisible) {
    TempDir dir;
    writePng(dir.file("a.png"), makePicture(6, 5, [](int, int) { return kRed; }));
    // A valid header and chunk layout whose pixel data is garbage: measurable, not decodable.
    std::string broken = readBytes(dir.file("a.png"));
    for (std::size_t i = 41; i + 12 < broken.size(); ++i) broken[i] = static_cast<char>(0x5a);
    writeBytes(dir.file("b.png"), broken);
    const int before = plat::liveTextureCount();
    plat::GlImageSource source;
    source.setBackgroundDecoding(true);
    auto good = source.load("a.png", dir.file("a.png"));
    auto bad = source.load("b.png", dir.file("b.png"));
    ASSERT_TRUE(good);
    EXPECT_TRUE(good->pending());
    EXPECT_EQ(good->width(), 6);  // measured at once, so hit tests work before the pixels come
    EXPECT_EQ(good->handle(), 0u);
    source.uploadDecoded(0);  // waits for the workers
    EXPECT_FALSE(good->pending());
    EXPECT_NE(good->handle(), 0u);
    if (bad) {
        EXPECT_FALSE(bad->pending());
        EXPECT_EQ(bad->handle(), 0u);
    }
    EXPECT_EQ(source.pendingCount(), 0u);
    good.reset();
    bad.reset();
    EXPECT_EQ(plat::liveTextureCount(), before);
    // A texture let go before its pixels arrive is simply dropped.
    auto dropped = source.load("a.png", dir.file("a.png"));
    dropped.reset();
    source.uploadDecoded(0);
    EXPECT_EQ(plat::liveTextureCount(), before);
}

}  // namespace

// Damage tracking: the kept frame must equal a full redraw of the same list, pixel for pixel.
namespace damage {

using Target = plat::GlRenderer::Target;

class Damage : public Render {
protected:
    // Textures with what damage tracking looks at: opaque, transparent margins, soft alpha.
    void makeTextures() {
        for (const plat::Picture& p : worldPictures()) pictures.push_back(texture(p));
    }

    void draw(eng::DrawList& list, const std::vector<Item>& items) { drawWorld(list, items, pictures); }

    std::vector<std::uint32_t> pictures;
};

TEST_F(Damage, RandomChangesKeepTheFrameEqualToAFullRedraw) {
    // Both places the frame can be kept, at the design size and at a size that scales by odd factors.
    const struct {
        Target target;
        int width, height;
    } cases[] = {{Target::Offscreen, 960, 640}, {Target::BackBuffer, 960, 640}, {Target::BackBuffer, 701, 467}};
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << (k.target == Target::Offscreen ? "offscreen " : "back buffer ") << k.width << "x"
                                          << k.height);
        open(k.width, k.height);
        if (!window) return;
        pictures.clear();
        makeTextures();
        renderer->setTarget(k.target);
        // The reference draws whole into the same kind of buffer (drivers may round blending
        // differently in buffers of another pixel format).
        plat::GlRenderer reference;
        std::string why;
        ASSERT_TRUE(reference.init(&why)) << why;
        reference.setFullRedraw(true);
        reference.setTarget(k.target);

        long partial = 0;
        const auto repaint = [&](std::uint32_t old) {
            // New pixels in a texture, possibly under the same handle.
            plat::releaseTexture(old);
            std::erase(textures, old);
            return texture(repaintedPicture());
        };
        playRandomWorld(pictures, repaint, [&](const eng::DrawList& list, int frame) {
            renderer->render(list, width, height);
            (void)renderer->takeChanged();
            if (!renderer->lastFrame().full && renderer->lastFrame().rects > 0) ++partial;
            const plat::Picture kept = renderer->readFrame();
            reference.render(list, width, height);
            ASSERT_TRUE(samePixels(kept, reference.readFrame())) << "frame " << frame;
            // In the back buffer the reference drew over the kept frame: put it back.
            if (k.target == Target::BackBuffer) putFrame(kept);
        });
        EXPECT_GT(partial, 40) << "most frames redraw only part of the window";
        for (const std::uint32_t t : pictures) std::erase(textures, t), plat::releaseTexture(t);
        pictures.clear();
    }
}

// The pictures under an animation are kept in a backdrop once they stay the same; what it stands
// for must look as a full redraw, also where a later opaque quad hid part of it when it was made.
TEST_F(Damage, ABackdropUnderAnAnimationLooksAsAFullRedraw) {
    for (const Target target : {Target::Offscreen, Target::BackBuffer}) {
        SCOPED_TRACE(target == Target::Offscreen ? "offscreen" : "back buffer");
        open(960, 640);
        if (!window) return;
        pictures.clear();
        makeTextures();
        renderer->setTarget(target);
        plat::GlRenderer reference;
        std::string why;
        ASSERT_TRUE(reference.init(&why)) << why;
        reference.setFullRedraw(true);
        reference.setTarget(target);
        std::vector<Item> items = backdropWorld();
        eng::DrawList list;
        int withBackdrop = 0;
        for (int frame = 0; frame < 40; ++frame) {
            backdropStep(items, frame);
            draw(list, items);
            renderer->render(list, width, height);
            (void)renderer->takeChanged();
            withBackdrop += renderer->lastFrame().backdrop;
            if (frame == 25) {
                EXPECT_TRUE(renderer->lastFrame().full && renderer->lastFrame().backdrop) << "drawn whole on the backdrop";
            }
            if (frame == 30) {
                EXPECT_FALSE(renderer->lastFrame().backdrop) << "a changed backdrop is not used";
            }
            const plat::Picture kept = renderer->readFrame();
            reference.render(list, width, height);
            ASSERT_TRUE(samePixels(kept, reference.readFrame())) << "frame " << frame;
            if (target == Target::BackBuffer) putFrame(kept);
        }
        EXPECT_GT(withBackdrop, 10) << "the three pictures that stay make a backdrop";
        for (const std::uint32_t t : pictures) std::erase(textures, t), plat::releaseTexture(t);
        pictures.clear();
    }
}

TEST_F(Damage, WhatIsRedrawnFollowsWhatChanged) {
    makeTextures();
    eng::DrawList list;
    std::vector<Item> items = {{0, 0, 960, 640, 0, 0, kBlue, BlendMode::Alpha, -1},
                               {100, 100, 40, 40, 0, -1, kGreen, BlendMode::Alpha, -1},
                               {500, 300, 200, 100, 0, 1, {255, 255, 255, 255}, BlendMode::Alpha, -1}};
    draw(list, items);
    renderer->render(list, width, height);
    EXPECT_TRUE(renderer->lastFrame().full) << "the first frame is drawn whole";
    EXPECT_TRUE(renderer->needsPresent());
    renderer->present();

    renderer->render(list, width, height);
    EXPECT_EQ(renderer->lastFrame().rects, 0) << "an unchanged frame draws nothing";
    EXPECT_FALSE(renderer->needsPresent());

    items[1].x += 5;
    draw(list, items);
    renderer->render(list, width, height);
    EXPECT_FALSE(renderer->lastFrame().full);
    EXPECT_LT(renderer->lastFrame().pixels, 60L * 60L) << "only around the small quad";
    EXPECT_TRUE(renderer->needsPresent());

    // The picture with transparent margins counts only where it shows.
    items[2].y += 2;
    draw(list, items);
    renderer->render(list, width, height);
    EXPECT_LT(renderer->lastFrame().pixels, 110L * 80L) << "the whole quad would be 200 × 100";

    renderer->invalidate();
    renderer->render(list, width, height);
    EXPECT_TRUE(renderer->lastFrame().full) << "after invalidate()";
    renderer->setClearColor({10, 10, 10, 255});
    renderer->render(list, width, height);
    EXPECT_TRUE(renderer->lastFrame().full) << "after a new clear colour";

    // Not sent at all: a quad wholly under a later opaque one, and a fully transparent one.
    items = {items[0], items[1], items[2],
             {90, 90, 20, 20, 0, -1, kRed, BlendMode::Alpha, -1},
             {80, 80, 50, 50, 0, -1, {0, 0, 0, 0}, BlendMode::Alpha, -1},
             {85, 85, 40, 40, 0, -1, {255, 255, 255, 255}, BlendMode::Alpha, -1}};
    draw(list, items);
    renderer->invalidate();
    renderer->render(list, width, height);
    EXPECT_EQ(renderer->lastFrame().quadsDrawn, 4);
}

}  // namespace damage
