// The OpenGL renderer, drawn into a real (hidden) window and read back. Skipped without a display.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "platform/files/Picture.h"
#include "platform/video/GameWindow.h"
#include "platform/video/GlImageSource.h"
#include "platform/video/GlRenderer.h"
#include "platform/video/GlTextures.h"
#include "render_support.h"

using namespace render_test;
using eng::BlendMode;
using eng::DrawCommand;

namespace {

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

eng::Color4 c4(Rgba c) { return {c.r, c.g, c.b, c.a}; }

// A quad over the design rectangle [x0, x1] × [y0, y1] showing the texture's [u0, u1] × [v0, v1].
void quad(eng::DrawList& list, float x0, float y0, float x1, float y1, Rgba colour, std::uint32_t texture = 0,
          BlendMode blend = BlendMode::Alpha, float u0 = 0, float u1 = 1, float v0 = 0, float v1 = 1) {
    const eng::Color4 c = c4(colour);
    const eng::Vertex v[4] = {{x0, y0, u0, v1, c}, {x1, y0, u1, v1, c}, {x0, y1, u0, v0, c}, {x1, y1, u1, v0, c}};
    list.addQuad(texture, blend, v);
}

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
        textures.clear();
        renderer.reset();
        window.reset();
    }

    // Draws the list and reads the frame back, top row first.
    plat::Picture draw(const eng::DrawList& list) {
        renderer->render(list, width, height);
        return plat::GlRenderer::readFrame(width, height);
    }
    // The read-back pixel at design point (x, y) of a 960 × 640 frame.
    static ::testing::AssertionResult at(const plat::Picture& p, int x, int y, Rgba want, int tol = 3) {
        return pixelNear(p, x * p.width / 960, p.height - 1 - y * p.height / 640, want, tol);
    }
    std::uint32_t texture(const plat::Picture& straight) {
        auto p = straight;
        plat::premultiply(p);
        const std::uint32_t t = plat::uploadTexture(p);
        textures.push_back(t);
        return t;
    }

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

}  // namespace
