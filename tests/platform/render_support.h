#pragma once
// Shared pieces of the window and rendering tests: scratch folders, picture fixtures, a window.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "platform/files/Picture.h"
#include "platform/video/GlTextures.h"
#include "platform/video/GlApi.h"

namespace render_test {

struct Rgba {
    std::uint8_t r, g, b, a;
};

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "horsecare-video-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A picture whose pixel (x, y) (top row first) is colour(x, y), straight alpha.
inline plat::Picture makePicture(int w, int h, const std::function<Rgba(int, int)>& colour) {
    plat::Picture p;
    p.width = w;
    p.height = h;
    p.rgba.resize(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = colour(x, y);
            std::uint8_t* px = p.rgba.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
            px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = c.a;
        }
    return p;
}

// Premultiplies a straight-alpha picture and uploads it as a texture, which `owned` records.
inline std::uint32_t uploadStraight(const plat::Picture& straight, std::vector<std::uint32_t>& owned) {
    plat::Picture p = straight;
    plat::premultiply(p);
    const std::uint32_t t = plat::uploadTexture(p);
    owned.push_back(t);
    return t;
}

inline void writePng(const std::string& path, const plat::Picture& p) {
    std::string why;
    ASSERT_TRUE(plat::savePng(p, path, &why)) << why;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline eng::Color4 c4(Rgba c) { return {c.r, c.g, c.b, c.a}; }

// A quad over the design rectangle [x0, x1] × [y0, y1] showing the texture's [u0, u1] × [v0, v1].
inline void quad(eng::DrawList& list, float x0, float y0, float x1, float y1, Rgba colour, std::uint32_t texture = 0,
          eng::BlendMode blend = eng::BlendMode::Alpha, float u0 = 0, float u1 = 1, float v0 = 0, float v1 = 1) {
    const eng::Color4 c = c4(colour);
    const eng::Vertex v[4] = {{x0, y0, u0, v1, c}, {x1, y0, u1, v1, c}, {x0, y1, u0, v0, c}, {x1, y1, u1, v0, c}};
    list.addQuad(texture, blend, v);
}

// Expects the pixel (x, y) of a picture (top row first) to be within `tolerance` of the colour.
inline ::testing::AssertionResult pixelNear(const plat::Picture& p, int x, int y, Rgba want, int tolerance = 3) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height)
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is outside the picture";
    const std::uint8_t* px = p.pixel(x, y);
    const int got[4] = {px[0], px[1], px[2], px[3]};
    const int exp[4] = {want.r, want.g, want.b, want.a};
    for (int i = 0; i < 4; ++i) {
        if (std::abs(got[i] - exp[i]) > tolerance)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << got[0] << ", " << got[1] << ", "
                                                 << got[2] << ", " << got[3] << "), expected (" << exp[0] << ", " << exp[1]
                                                 << ", " << exp[2] << ", " << exp[3] << ")";
    }
    return ::testing::AssertionSuccess();
}

// Two frames read back with the renderer's readFrame(), equal in every pixel.
inline ::testing::AssertionResult samePixels(const plat::Picture& got, const plat::Picture& want) {
    if (got.width != want.width || got.height != want.height)
        return ::testing::AssertionFailure() << "sizes differ: " << got.width << "x" << got.height << " and " << want.width << "x"
                                             << want.height;
    if (got.rgba == want.rgba) return ::testing::AssertionSuccess();
    long differ = 0, first = -1;
    for (std::size_t i = 0; i < got.rgba.size(); ++i)
        if (got.rgba[i] != want.rgba[i]) {
            if (first < 0) first = static_cast<long>(i / 4);
            ++differ;
        }
    return ::testing::AssertionFailure() << differ << " channels differ, first at pixel (" << first % got.width << ", "
                                         << first / got.width << ") from the top left";
}

// Writes a frame read with readFrame() back into the window's back buffer, exactly: a full
// redraw there for comparison overwrites the frame a damage-tracking renderer keeps there.
inline void putFrame(const plat::Picture& p) {
    std::vector<std::uint8_t> rows(p.rgba.size());
    const std::size_t row = std::size_t(p.width) * 4;
    for (int y = 0; y < p.height; ++y)
        std::copy_n(p.rgba.data() + row * std::size_t(p.height - 1 - y), row, rows.data() + row * std::size_t(y));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glWindowPos2i(0, 0);
    glDrawPixels(p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glEnable(GL_BLEND);
}

}  // namespace render_test
