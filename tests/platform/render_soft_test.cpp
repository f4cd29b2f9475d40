// The CPU renderer: drawing only what changed must give a full redraw's frame byte for byte,
// whether a frame is drawn on one thread or cut into bands drawn by several. No display needed:
// its textures are kept in memory.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/files/Picture.h"
#include "platform/video/GlTextures.h"
#include "platform/video/SoftRenderer.h"
#include "render_random_world.h"
#include "render_support.h"

using namespace render_test;

namespace {

// Textures kept in memory for the test's life.
class SoftRender : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setGlContextAlive(true);
        plat::setTexturesInMemory(true);
    }
    void TearDown() override {
        for (const std::uint32_t t : textures) plat::releaseTexture(t);
        plat::setGlContextAlive(false);
    }
    std::vector<std::uint32_t> makeTextures() {
        std::vector<std::uint32_t> out;
        for (const plat::Picture& p : worldPictures()) out.push_back(texture(p));
        return out;
    }
    std::uint32_t texture(const plat::Picture& straight) { return uploadStraight(straight, textures); }
    std::vector<std::uint32_t> textures;
};

TEST_F(SoftRender, RandomChangesKeepTheFrameEqualToAFullRedraw) {
    std::vector<std::uint32_t> pictures = makeTextures();
    // At the design size and at one that scales by odd factors; on one thread and on three.
    const struct {
        int width, height;
        unsigned workers;
    } cases[] = {{960, 640, 0}, {960, 640, 3}, {701, 467, 3}};
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.width << "x" << k.height << ", " << k.workers << " workers");
        // With workers, every frame of some size is cut into bands.
        plat::SoftRenderer tracked(k.workers, 64 * 1024), reference(0);
        reference.setFullRedraw(true);
        long partial = 0, banded = 0;
        const auto repaint = [&](std::uint32_t old) {
            plat::releaseTexture(old);
            std::erase(textures, old);
            return texture(repaintedPicture());
        };
        playRandomWorld(pictures, repaint, [&](const eng::DrawList& list, int frame) {
            tracked.render(list, k.width, k.height);
            if (!tracked.lastFrame().full && tracked.lastFrame().rects > 0) ++partial;
            banded += tracked.lastFrame().threads > 1;
            reference.render(list, k.width, k.height);
            ASSERT_TRUE(samePixels(tracked.readFrame(), reference.readFrame())) << "frame " << frame;
        });
        EXPECT_GT(partial, 40) << "most frames redraw only part of the window";
        if (k.workers > 0) {
            EXPECT_GT(banded, 0) << "large frames are cut into bands";
        }
    }
}

// The pictures under an animation kept in a backdrop look as a full redraw, also where a later
// opaque quad hid part of them when it was made, and on a frame drawn whole.
TEST_F(SoftRender, ABackdropUnderAnAnimationLooksAsAFullRedraw) {
    const std::vector<std::uint32_t> pictures = makeTextures();
    plat::SoftRenderer tracked(0), reference(0);
    reference.setFullRedraw(true);
    std::vector<Item> items = backdropWorld();
    eng::DrawList list;
    int withBackdrop = 0;
    for (int frame = 0; frame < 40; ++frame) {
        backdropStep(items, frame);
        drawWorld(list, items, pictures);
        tracked.render(list, 960, 640);
        withBackdrop += tracked.lastFrame().backdrop;
        if (frame == 25) {
            EXPECT_TRUE(tracked.lastFrame().full && tracked.lastFrame().backdrop) << "drawn whole on the backdrop";
        }
        if (frame == 30) {
            EXPECT_FALSE(tracked.lastFrame().backdrop) << "a changed backdrop is not used";
        }
        reference.render(list, 960, 640);
        ASSERT_TRUE(samePixels(tracked.readFrame(), reference.readFrame())) << "frame " << frame;
    }
    EXPECT_GT(withBackdrop, 10) << "the three pictures that stay make a backdrop";
}

// Rain over a still backdrop changes more than half the window every frame: drawn whole on a
// copy of the backdrop. When one of the backdrop's pictures changes for a moment (an eye that
// blinks), what lies before it is made the backdrop again at once, in the same frame, and once the
// blink has been over for a second the backdrop takes the blinking picture in again. Each frame
// must look as a full redraw. Half the drops sit on whole pixels (drawn from stamps), half between.
TEST_F(SoftRender, RainOverABackdropWhosePictureBlinksLooksAsAFullRedraw) {
    const std::vector<std::uint32_t> pictures = makeTextures();
    plat::SoftRenderer tracked(0), reference(0);
    reference.setFullRedraw(true);
    std::vector<Item> items = backdropWorld();
    items.pop_back();  // no opaque quad over the rest
    items.pop_back();  // nor the animation
    const std::size_t blinking = items.size() - 1;  // the third picture of the backdrop
    const std::size_t firstDrop = items.size();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-30, 960), up(-60, 700);
    for (int i = 0; i < 420; ++i) {
        const float x = across(random), y = up(random);
        items.push_back({i % 2 ? x : std::round(x), i % 2 ? y : std::round(y), 18, 46, 0.1f, 1, {200, 220, 255, 190}, eng::BlendMode::Alpha, -1});
    }
    eng::DrawList list;
    int drawnWhole = 0, blinks = 0;
    for (int frame = 0; frame < 60; ++frame) {
        for (std::size_t i = firstDrop; i < items.size(); ++i) {
            items[i].y -= 23;
            if (items[i].y < -60) items[i].y += 760;
        }
        const bool blink = frame == 20 || frame == 26;  // once the backdrop is made, then soon after
        items[blinking].colour.a = blink ? 120 : 255;
        drawWorld(list, items, pictures);
        tracked.render(list, 960, 640);
        drawnWhole += tracked.lastFrame().full && tracked.lastFrame().backdrop;
        if (blink) {
            ++blinks;
            EXPECT_TRUE(tracked.lastFrame().backdrop) << "frame " << frame << ": the pictures before the blink stay a backdrop";
            EXPECT_EQ(tracked.lastFrame().backdropCommands, static_cast<int>(blinking)) << "frame " << frame;
        }
        reference.render(list, 960, 640);
        ASSERT_TRUE(samePixels(tracked.readFrame(), reference.readFrame())) << "frame " << frame;
    }
    EXPECT_EQ(blinks, 2);
    EXPECT_EQ(tracked.lastFrame().backdropCommands, static_cast<int>(firstDrop)) << "a second after the blink the backdrop holds the blinking picture again";
    EXPECT_GE(drawnWhole, 25) << "the rain is drawn whole on the backdrop";
}

// Drops alike but for their place on the pixel grid are drawn from one stamp each: the picture is
// that of each drop drawn alone but for a shift of its corners by at most 1/128 pixel, so the two
// differ in a few pixels by a few levels at most.
TEST_F(SoftRender, DropsDrawnFromStampsLookAsEachDrawnAlone) {
    const std::vector<std::uint32_t> pictures = makeTextures();
    plat::SoftRenderer stamped(0), alone(0);
    alone.setStamps(false);
    std::vector<Item> items = {{0, 0, 960, 640, 0, 0, {255, 255, 255, 255}, eng::BlendMode::Alpha, -1}};
    std::mt19937 random(11);
    std::uniform_int_distribution<int> across(-10, 950), up(-40, 640), size(0, 2);
    for (int i = 0; i < 300; ++i)
        items.push_back({float(across(random)), float(up(random)), 18.0f + float(size(random)), 46, i % 3 ? 0.1f : -0.25f, 1,
                         {200, 220, 255, 190}, i % 4 ? eng::BlendMode::Alpha : eng::BlendMode::Additive, -1});
    eng::DrawList list;
    drawWorld(list, items, pictures);
    stamped.render(list, 960, 640);
    alone.render(list, 960, 640);
    const plat::Picture a = stamped.readFrame(), b = alone.readFrame();
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    long differing = 0, drawn = 0;
    int most = 0;
    const plat::Picture under = [&] {
        plat::SoftRenderer r(0);
        eng::DrawList one;
        drawWorld(one, {items[0]}, pictures);
        r.render(one, 960, 640);
        return r.readFrame();
    }();
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (std::size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])));
        differing += d > 0;
        most = std::max(most, d);
        drawn += b.rgba[i] != under.rgba[i] || b.rgba[i + 1] != under.rgba[i + 1] || b.rgba[i + 2] != under.rgba[i + 2];
    }
    EXPECT_GT(differing, 0) << "the drops were drawn from stamps";
    EXPECT_LT(differing, drawn / 4) << "most of the drops' pixels are the same";
    EXPECT_LE(most, 6);
}

// A clip whose mask is one rectangle holding all that is drawn (a scroll view's window) is left
// out of the stencil: the frame must be the one the stencil gives, as with the same window
// marked by two quads, nested clips inside included.
TEST_F(SoftRender, AClipHoldingEverythingDrawsWhatTheStencilDraws) {
    const std::vector<std::uint32_t> pictures = makeTextures();
    std::mt19937 rng(7);
    std::vector<Item> items;
    for (int i = 0; i < 40; ++i) items.push_back(randomItem(rng));
    eng::DrawList inner;
    drawWorld(inner, items, pictures);
    const auto framed = [&](bool split) {
        eng::DrawList list;
        list.addMarker(eng::DrawCommand::Kind::StencilBegin, 0.0f);
        if (split) {
            quad(list, -10, -10, 480, 650, Rgba{255, 255, 255, 255});
            quad(list, 480, -10, 970, 650, Rgba{255, 255, 255, 255});
        } else {
            quad(list, -10, -10, 970, 650, Rgba{255, 255, 255, 255});
        }
        list.addMarker(eng::DrawCommand::Kind::StencilUse);
        for (const eng::DrawCommand& c : inner.commands()) {
            if (c.kind == eng::DrawCommand::Kind::Quad) list.addQuad(c.texture, c.blend, c.v);
            else list.addMarker(c.kind, c.alphaThreshold);
        }
        list.addMarker(eng::DrawCommand::Kind::StencilEnd);
        return list;
    };
    plat::SoftRenderer one(0), two(0);
    one.render(framed(false), 960, 640);
    two.render(framed(true), 960, 640);
    EXPECT_TRUE(samePixels(one.readFrame(), two.readFrame()));
}

}  // namespace
