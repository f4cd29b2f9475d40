// Picture files without a GPU: the PNG size reader of headless runs, decoding, premultiplying.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <optional>

#include "engine/content/Codec.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "platform/files/HeaderImageSource.h"
#include "platform/files/PackPicture.h"
#include "platform/files/Picture.h"
#include "platform/files/PngInfo.h"
#include "platform/video/GlImageSource.h"
#include "platform/video/GlTextures.h"
#include "render_support.h"

using namespace render_test;

namespace {

// Chunk layout of a PNG written by savePng: signature (8), IHDR (8 + 13 + 4), ..., IEND (12).
constexpr std::size_t kIhdrData = 16;
// The checksum follows the 13 data bytes, 16 + 13 = 29. It covers the chunk's type and data, so
// tests that change the header recompute it over 17 bytes from offset 12.
constexpr std::size_t kIhdrCrc = 29;

// Overwrites four bytes in place, highest first: 0x80000000 becomes 80 00 00 00. The string must
// already hold at + 4 bytes, since nothing here makes it longer.
void putBe32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + std::size_t(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}

std::uint32_t crcOf(const std::string& s, std::size_t at, std::size_t n) {
    return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data() + at), static_cast<uInt>(n)));
}

// Builds one whole PNG chunk: length, type, data, checksum. The length counts the data alone, so
// chunk("IEND", "") is 12 bytes that start with four zeros.
std::string chunk(const std::string& type, const std::string& data) {
    std::string c(4, '\0');
    putBe32(c, 0, static_cast<std::uint32_t>(data.size()));
    c += type + data;
    std::string crc(4, '\0');
    // Starting at byte 4 leaves the length field out of the checksum, as the PNG format asks.
    putBe32(crc, 0, crcOf(c, 4, c.size() - 4));
    return c + crc;
}

class PngSize : public ::testing::Test {
protected:
    void SetUp() override {
        writePng(dir.file("p.png"), makePicture(3, 2, [](int x, int y) { return Rgba{std::uint8_t(x * 80), std::uint8_t(y * 90), 7, 255}; }));
        png = readBytes(dir.file("p.png"));
        // Signature 8, header chunk 25, then 12 bytes of framing for a pixel chunk and 12 for the
        // end chunk. Being longer than that means there is some pixel data, and that the fixed
        // offsets the tests cut and patch at lie inside the string. A failure here keeps the test
        // body from running.
        ASSERT_GT(png.size(), 8u + 25u + 12u + 12u);
    }
    // Both readers, on bytes and on a file, must agree.
    std::optional<plat::PictureSize> both(const std::string& bytes) {
        // The same file is written anew on each call, so the file reader sees exactly the bytes
        // handed to the other one.
        writeBytes(dir.file("m.png"), bytes);
        const auto a = plat::pngSize(bytes);
        const auto b = plat::pngFileSize(dir.file("m.png"));
        EXPECT_EQ(a.has_value(), b.has_value());
        if (a && b) {
            EXPECT_TRUE(a->width == b->width && a->height == b->height);
        }
        // One result is enough for the caller, as a disagreement has already been reported above.
        return a;
    }
    TempDir dir;
    // The valid picture the tests start from. They change copies of it, never the member.
    std::string png;
};

// Width and height differ, so a reader that swapped them would fail.
TEST_F(PngSize, ReadsTheSizeOfACompletePicture) {
    const auto s = both(png);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, 3);
    EXPECT_EQ(s->height, 2);
    // Bytes after the end chunk do not matter.
    EXPECT_TRUE(both(png + "trailing"));
}

TEST_F(PngSize, RejectsBrokenAndForeignData) {
    struct Case {
        const char* what;
        std::function<std::string(std::string)> mutate;
    };
    // Cases that alter a header field also recompute its checksum, so that the field itself must
    // be the reason for refusal. "header CRC wrong" does the reverse: it turns the width 3 into 19
    // and leaves the old checksum. Offset 33 (8 + 25) is the length field of the chunk after the
    // header. The JPEG bytes need their explicit length of 20 because they contain zeros, which
    // would end a plain C string.
    const std::vector<Case> cases = {
        {"empty", [](std::string) { return std::string(); }},
        {"signature only, cut", [](std::string s) { return s.substr(0, 7); }},
        {"signature only", [](std::string s) { return s.substr(0, 8); }},
        {"cut inside the header chunk", [](std::string s) { return s.substr(0, 20); }},
        {"cut after the header chunk", [](std::string s) { return s.substr(0, 33); }},
        {"cut inside the pixel data", [](std::string s) { return s.substr(0, s.size() - 16); }},
        {"no end chunk", [](std::string s) { return s.substr(0, s.size() - 12); }},
        {"last byte missing", [](std::string s) { return s.substr(0, s.size() - 1); }},
        {"another signature", [](std::string s) { s[1] = 'Q'; return s; }},
        {"a JPEG", [](std::string) { return std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20); }},
        {"text", [](std::string) { return std::string("<plist><dict></dict></plist>\n"); }},
        {"header CRC wrong", [](std::string s) { s[kIhdrData + 3] ^= 0x10; return s; }},
        {"zero width", [](std::string s) { putBe32(s, kIhdrData, 0); putBe32(s, kIhdrCrc, crcOf(s, 12, 17)); return s; }},
        {"zero height", [](std::string s) { putBe32(s, kIhdrData + 4, 0); putBe32(s, kIhdrCrc, crcOf(s, 12, 17)); return s; }},
        {"width over 2^31", [](std::string s) { putBe32(s, kIhdrData, 0x80000000u); putBe32(s, kIhdrCrc, crcOf(s, 12, 17)); return s; }},
        {"first chunk is not the header", [](std::string s) { std::memcpy(&s[12], "IHDX", 4); putBe32(s, kIhdrCrc, crcOf(s, 12, 17)); return s; }},
        {"chunk length past the end", [](std::string s) { putBe32(s, 33, 0x7ffffff0u); return s; }},
        {"no pixel data", [](std::string s) { return s.substr(0, 33) + chunk("IEND", ""); }},
    };
    for (const Case& c : cases) EXPECT_FALSE(both(c.mutate(png))) << c.what;
    // These two call the file reader directly, because both() would first write a file to read.
    EXPECT_FALSE(plat::pngFileSize(dir.file("missing.png"))) << "a missing file";
    EXPECT_FALSE(plat::pngFileSize(dir.path().string())) << "a folder";
}

// A complete PNG stating any size in its header (its pixel data is a token: nothing may decode it).
std::string claimedPng(const std::string& valid, std::uint32_t w, std::uint32_t h) {
    std::string s = valid;
    putBe32(s, kIhdrData, w);
    putBe32(s, kIhdrData + 4, h);
    // Without the new checksum the picture would be refused as damaged, whatever size it states.
    putBe32(s, kIhdrCrc, crcOf(s, 12, 17));
    return s;
}

// A 1 MB file could state 16384 x 16384 and be decoded in full (4.3 GB): sizes are refused on
// the header, by the size readers, the decoder and the image sources alike, with one log line.
TEST_F(PngSize, PicturesLargerThanTheGameTakesAreRefusedOnTheirHeader) {
    // Each limit is tried alone and at its edge. 4096 x 1024 and 2048 x 2048 are both exactly
    // 4194304 pixels and pass; 4096 x 1025 breaks only the pixel limit, 4097 x 1 only the side
    // limit. The last entry's product, 4294967294, would not fit a signed 32-bit integer.
    const struct {
        std::uint32_t w, h;
        bool fits;
    } sizes[] = {{4096, 1024, true},  {2048, 2048, true},    {4096, 1, true},
                 {4097, 1, false},    {1, 4097, false},      {4096, 1025, false},
                 {4096, 4096, false}, {16384, 16384, false}, {0x7fffffffu, 2, false}};
    for (const auto& c : sizes) {
        const std::string bytes = claimedPng(png, c.w, c.h);
        EXPECT_EQ(both(bytes).has_value(), c.fits) << c.w << " x " << c.h;
        // The engine has a size reader of its own, which must draw the line at the same sizes.
        EXPECT_EQ(eng::codec::pngSize(bytes).has_value(), c.fits) << c.w << " x " << c.h;
        // Accepted sizes stop here: the pixel data is still that of the 3 x 2 picture, so there is
        // nothing sensible to decode.
        if (c.fits) continue;
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the text.
        EXPECT_EQ(plat::pngProblem(bytes).rfind("oversized picture (" + std::to_string(c.w) + " x ", 0), 0u);
        std::string why;
        EXPECT_FALSE(plat::decodePictureBytes(bytes, &why));
        EXPECT_NE(why.find("oversized picture"), std::string::npos) << why;
    }

    writeBytes(dir.file("huge.png"), claimedPng(png, 16384, 16384));
    std::string why;
    EXPECT_FALSE(plat::decodePictureFile(dir.file("huge.png"), &why));
    EXPECT_NE(why.find("oversized picture"), std::string::npos) << why;
    eng::Engine engine;
    engine.files.setRoot(dir.path());
    engine.setImageSource(std::make_unique<plat::HeaderImageSource>());
    std::vector<std::string> lines;
    // Added before the first sprite is made, so that the first refusal is caught too.
    engine.trace.addListener([&](const nlohmann::json& e) {
        if (e["type"] == "log") lines.push_back(e["text"].get<std::string>());
    });
    // Three sprites ask for the same refused picture. Each still exists, with width 0, and the
    // comparison below allows a single log line for all of them.
    for (int i = 0; i < 3; ++i) {
        auto sprite = eng::Sprite::create("huge.png");
        EXPECT_EQ(sprite->contentSize().width, 0);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "oversized picture (16384 x 16384, more than 4096 on a side or 4 M pixels) \"huge.png\""}));
}

TEST(HeaderImageSource, GivesRealSizesThroughTheTextureCacheAndRefusesBrokenFiles) {
    TempDir dir;
    writePng(dir.file("wide.png"), makePicture(40, 10, [](int, int) { return Rgba{1, 2, 3, 255}; }));
    const std::string good = readBytes(dir.file("wide.png"));
    writeBytes(dir.file("cut.png"), good.substr(0, good.size() / 2));
    writeBytes(dir.file("fake.png"), "not a picture at all");

    eng::Engine engine;
    engine.files.setRoot(dir.path());
    engine.setImageSource(std::make_unique<plat::HeaderImageSource>());
    auto sprite = eng::Sprite::create("wide.png");
    EXPECT_EQ(sprite->contentSize().width, 40);
    EXPECT_EQ(sprite->contentSize().height, 10);
    ASSERT_TRUE(sprite->texture());
    EXPECT_EQ(sprite->texture()->handle(), 0u);

    // Counting from here leaves out what was logged while the engine was set up and the good
    // picture loaded.
    const int before = engine.log.linesWritten();
    for (const char* name : {"cut.png", "fake.png", "missing.png"}) {
        EXPECT_FALSE(engine.textures.get(name)) << name;
        EXPECT_FALSE(engine.textures.get(name)) << name;  // asked again: still null, logged once
    }
    // Six requests for three names: one line for each name.
    EXPECT_EQ(engine.log.linesWritten() - before, 3);

    const auto fromBytes = engine.textures.fromBytes("embedded", good);
    ASSERT_TRUE(fromBytes);
    EXPECT_EQ(fromBytes->width(), 40);
    // 40 bytes hold the signature, the complete header and 7 bytes more, so the size is readable
    // and the picture must be refused for being incomplete. The new name keeps the good picture
    // from being the answer.
    EXPECT_FALSE(engine.textures.fromBytes("embedded-cut", good.substr(0, 40)));
}

TEST(Picture, DecodesWhatWasSavedAndRefusesBrokenData) {
    TempDir dir;
    // Red follows x, green follows y and alpha falls from 255 to 95, so mirrored, flipped or
    // premultiplied pixels would not compare equal.
    const auto original = makePicture(5, 4, [](int x, int y) { return Rgba{std::uint8_t(x * 50), std::uint8_t(y * 60), 200, std::uint8_t(255 - x * 40)}; });
    writePng(dir.file("p.png"), original);
    const auto fromFile = plat::decodePictureFile(dir.file("p.png"));
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->width, 5);
    EXPECT_EQ(fromFile->height, 4);
    EXPECT_EQ(fromFile->rgba, original.rgba);  // straight alpha, rows top first
    const std::string bytes = readBytes(dir.file("p.png"));
    const auto fromBytes = plat::decodePictureBytes(bytes);
    ASSERT_TRUE(fromBytes);
    EXPECT_EQ(fromBytes->rgba, original.rgba);

    std::string why;
    EXPECT_FALSE(plat::decodePictureBytes("", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(plat::decodePictureBytes("definitely not a picture"));
    // 45 bytes are the signature and header (33) and the next 12, so the header is whole but the
    // picture is not.
    EXPECT_FALSE(plat::decodePictureBytes(bytes.substr(0, 45)));
    EXPECT_FALSE(plat::decodePictureFile(dir.file("missing.png")));
}

// The window's icon takes the way of every pack picture: whatever is wrong with it costs the
// icon and one log line, never the start (a FIFO would block it, a large picture break an X
// request, a link out of the pack read a file elsewhere).
TEST(Picture, PackPicturesDecodedAtOnceKeepThePacksGuards) {
    TempDir dir;
    // The asset root is a folder below the temporary one, which gives the link and the "../" name
    // a real, decodable picture outside the root to reach for.
    const auto root = std::filesystem::path(dir.path()) / "pack";
    std::filesystem::create_directories(root / "icons");
    const auto plain = [](int, int) { return Rgba{10, 20, 30, 255}; };
    writePng((root / "icons/good.png").string(), makePicture(16, 16, plain));
    writePng((root / "icons/large.png").string(), makePicture(300, 20, plain));
    writePng(dir.file("outside.png"), makePicture(16, 16, plain));
    std::filesystem::create_symlink(dir.file("outside.png"), root / "icons/out.png");
    // Opening a FIFO for reading normally waits for a writer, and there is none here. The result
    // is asserted because a FIFO that was never made would give the same "missing picture" line
    // and pass unnoticed.
    ASSERT_EQ(::mkfifo((root / "icons/fifo.png").c_str(), 0600), 0);
    writeBytes((root / "icons/junk.png").string(), "not a picture at all");
    eng::Engine engine;
    engine.files.setRoot(root);
    const struct {
        const char* name;
        const char* logged;  // empty: decoded
    } cases[] = {
        {"icons/good.png", ""},
        {"icons/large.png", "picture too large for its use (300 x 20, more than 256 on a side) \"icons/large.png\""},
        {"icons/out.png", "refused asset that leads outside the asset root: picture \"icons/out.png\""},
        {"icons/fifo.png", "missing picture \"icons/fifo.png\""},
        {"icons/junk.png", "undecodable picture \"icons/junk.png\""},
        {"icons/none.png", "missing picture \"icons/none.png\""},
        {"../outside.png", "refused asset name outside the asset root: picture \"../outside.png\""},
    };
    std::vector<std::string> lines;
    engine.trace.addListener([&](const nlohmann::json& e) {
        // value() falls back to an empty string for events without the key.
        if (e.value("type", "") == "log") lines.push_back(e.value("text", ""));
    });
    for (const auto& c : cases) {
        // Cleared for each case, so the count below is of its own lines only.
        lines.clear();
        const auto picture = plat::decodePackPicture(engine.files, engine.log, c.name, 256);
        EXPECT_EQ(picture.has_value(), *c.logged == '\0') << c.name;
        if (*c.logged == '\0') {
            EXPECT_TRUE(lines.empty()) << c.name;
            EXPECT_EQ(picture ? picture->width : 0, 16);
        } else {
            // Fatal on purpose: lines[0] below needs an entry.
            ASSERT_EQ(lines.size(), 1u) << c.name;
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        }
    }
}

// Each colour becomes colour * alpha / 255, rounded to nearest: 51 * 128 / 255 = 25.6 gives 26,
// and 128 * 1 / 255 = 0.502 gives 1 where cutting off would give 0. Alpha stays as it is; alpha 0
// clears the colour and 255 leaves it unchanged.
TEST(Picture, PremultipliesWithRounding) {
    auto p = makePicture(4, 1, [](int x, int) {
        const Rgba px[4] = {{200, 100, 51, 128}, {255, 255, 255, 0}, {10, 20, 30, 255}, {255, 1, 128, 1}};
        return px[x];
    });
    plat::premultiply(p);
    EXPECT_TRUE(pixelNear(p, 0, 0, {100, 50, 26, 128}, 0));
    EXPECT_TRUE(pixelNear(p, 1, 0, {0, 0, 0, 0}, 0));
    EXPECT_TRUE(pixelNear(p, 2, 0, {10, 20, 30, 255}, 0));
    EXPECT_TRUE(pixelNear(p, 3, 0, {1, 0, 1, 1}, 0));
}

TEST(Picture, SavingNothingFailsCleanly) {
    TempDir dir;
    std::string why;
    EXPECT_FALSE(plat::savePng(plat::Picture{}, dir.file("x.png"), &why));
    EXPECT_FALSE(why.empty());
    const auto p = makePicture(2, 2, [](int, int) { return Rgba{1, 1, 1, 255}; });
    // Saving does not create missing folders. The message is not checked here, since `why` still
    // holds the one from the first failure.
    EXPECT_FALSE(plat::savePng(p, dir.file("no/such/folder/x.png"), &why));
}

TEST(GlImageSource, WithoutAContextKeepsSizesAndMakesNoGpuTexture) {
    // A precondition: with a live context, loading could make a real texture and the zero handle
    // below would prove nothing.
    ASSERT_FALSE(plat::glContextAlive());
    TempDir dir;
    writePng(dir.file("s.png"), makePicture(7, 9, [](int, int) { return Rgba{9, 9, 9, 255}; }));
    plat::GlImageSource source;
    const auto t = source.load("s.png", dir.file("s.png"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 7);
    EXPECT_EQ(t->height(), 9);
    EXPECT_EQ(t->handle(), 0u);
    EXPECT_FALSE(source.load("x", dir.file("missing.png")));
}

}  // namespace
