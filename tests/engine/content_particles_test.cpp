/*
 * Takes particle effects from file text to drawn quads: property lists built in memory are parsed
 * into a ParticleConfig, a config and a texture make a ParticleSystem, and simulate moves it on in
 * chosen steps. What comes out is read from the live particles or from the commands of a DrawList.
 * The parser and codec tests need no engine, while the system tests use the content fixture for
 * files, log lines and scenes. The drawing tests emit first and draw afterwards, with a limit of
 * one particle so that exactly one quad is expected.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <limits>

#include "content_fixture.h"
#include "engine/content/ParticleSystem.h"
#include "engine/render/DrawList.h"

using eng::ParticleConfig;
using eng::ParticleSystem;
using testing_content::ContentTest;

namespace {

// A property-list dictionary from key/value-element pairs.
std::string plist(const std::string& body) {
    // The body goes in as it is, without escaping, so keys and values must not contain markup
    // characters.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>\n" +
           body + "</dict></plist>\n";
}
// The value is passed as text so that a test can write "inf", "nan" or "1e30", which a number
// parameter would format differently.
std::string real(const std::string& key, const std::string& v) { return "<key>" + key + "</key><real>" + v + "</real>\n"; }
std::string integer(const std::string& key, int v) {
    return "<key>" + key + "</key><integer>" + std::to_string(v) + "</integer>\n";
}
std::string str(const std::string& key, const std::string& v) { return "<key>" + key + "</key><string>" + v + "</string>\n"; }

std::string gzip(const std::string& data) {
    z_stream zs{};
    // A window of 15 bits is the largest; adding 16 makes zlib write a gzip header and trailer in
    // place of its own.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflate is called just once, so the buffer must hold the whole result. compressBound gives
    // the worst case for the data and the 64 extra bytes leave room for the gzip wrapper.
    std::string out(compressBound(static_cast<uLong>(data.size())) + 64, '\0');
    // zlib declares its input pointer non-const here but does not write through it, which is what
    // makes the const_cast acceptable.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::string base64(const std::string& in) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round to a huge number for inputs
    // shorter than two bytes.
    for (; i + 2 < in.size(); i += 3) {
        // The casts to unsigned char matter: a plain char above 127 may be negative, and its sign
        // bits would spill over the other bytes of the group.
        const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                           static_cast<unsigned char>(in[i + 2]);
        // Splits the 24 bits into four groups of six, highest first, with shifts of 18, 12, 6 and
        // 0.
        for (int k = 3; k >= 0; --k) out.push_back(abc[(v >> (6 * k)) & 63]);
    }
    // One byte left over gives two characters and "==", two bytes give three and "=". A five-byte
    // input, for example, becomes one full group of four characters and a padded one, eight in
    // all.
    if (i < in.size()) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
        out.push_back(abc[(v >> 18) & 63]);
        out.push_back(abc[(v >> 12) & 63]);
        out.push_back(i + 1 < in.size() ? abc[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

// No emissionRate is given on purpose, so that the parser has to derive it: 50 particles over a
// lifespan of 2 give 25 a second.
const std::string kGravityFile = plist(
    integer("emitterType", 0) + real("maxParticles", "50") + real("duration", "-1") + real("particleLifespan", "2") +
    real("particleLifespanVariance", "0.5") + real("angle", "270") + real("angleVariance", "10") + real("speed", "120") +
    real("speedVariance", "20") + real("gravityx", "5") + real("gravityy", "-300") + real("radialAcceleration", "3") +
    real("tangentialAcceleration", "-4") + real("startParticleSize", "16") + real("finishParticleSize", "4") +
    real("rotationStart", "0") + real("rotationEnd", "180") + real("startColorRed", "1") + real("startColorGreen", "0.5") +
    real("startColorBlue", "0.25") + real("startColorAlpha", "1") + real("finishColorAlpha", "0") +
    real("sourcePositionVariancex", "30") + real("sourcePositionVariancey", "2") + integer("blendFuncSource", 770) +
    integer("blendFuncDestination", 1) + str("textureFileName", "drop.png"));

// Unlike the gravity file this one states its rate. Its finishParticleSize of -1 is a marker that
// the size stays as it started, not a size to clamp.
const std::string kRadialFile = plist(
    integer("emitterType", 1) + real("maxParticles", "30") + real("duration", "0.5") + real("emissionRate", "40") +
    real("particleLifespan", "1") + real("maxRadius", "100") + real("maxRadiusVariance", "10") + real("minRadius", "5") +
    real("rotatePerSecond", "90") + real("rotatePerSecondVariance", "15") + real("startParticleSize", "8") +
    real("finishParticleSize", "-1") + integer("blendFuncSource", 1) + integer("blendFuncDestination", 771));

}  // namespace

TEST(ParticleFile, ReadsGravityEmitter) {
    std::string err;
    const auto c = eng::parseParticleFile(kGravityFile, &err);
    ASSERT_TRUE(c) << err;
    EXPECT_EQ(c->emitter, ParticleConfig::Emitter::Gravity);
    EXPECT_EQ(c->maxParticles, 50);
    EXPECT_EQ(c->duration, -1);
    EXPECT_FLOAT_EQ(c->emissionRate, 25.0f);  // no rate given: max / lifespan
    EXPECT_FLOAT_EQ(c->angle, 270);
    EXPECT_FLOAT_EQ(c->speedVar, 20);
    EXPECT_FLOAT_EQ(c->gravity.y, -300);
    EXPECT_FLOAT_EQ(c->tangentialAccel, -4);
    EXPECT_FLOAT_EQ(c->endSize, 4);
    EXPECT_FALSE(c->endSameAsStart);
    EXPECT_FLOAT_EQ(c->endSpin, 180);
    EXPECT_FLOAT_EQ(c->startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c->endColor.a, 0);
    EXPECT_FLOAT_EQ(c->sourceVar.x, 30);
    EXPECT_EQ(c->blend, eng::BlendMode::Additive);
    EXPECT_EQ(c->textureFile, "drop.png");
    // The file has no positionType, so this is the default, the same result as type 0 in the next
    // test.
    EXPECT_EQ(c->positions, ParticleConfig::Positions::World);
}

TEST(ParticleFile, OnlyFreePositionsStayInTheWorld) {
    const std::pair<int, ParticleConfig::Positions> cases[] = {
        {0, ParticleConfig::Positions::World}, {1, ParticleConfig::Positions::Local}, {2, ParticleConfig::Positions::Local}};
    for (const auto& [type, want] : cases) {
        const auto c = eng::parseParticleFile(plist(integer("maxParticles", 5) + integer("positionType", type)));
        ASSERT_TRUE(c) << type;
        EXPECT_EQ(c->positions, want) << "positionType " << type;
    }
}

TEST(ParticleFile, ReadsRadialEmitter) {
    const auto c = eng::parseParticleFile(kRadialFile);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->emitter, ParticleConfig::Emitter::Radial);
    // The stated rate wins; deriving it from 30 particles and a lifespan of 1 would have given 30.
    EXPECT_FLOAT_EQ(c->emissionRate, 40);
    EXPECT_FLOAT_EQ(c->duration, 0.5f);
    EXPECT_FLOAT_EQ(c->maxRadius, 100);
    EXPECT_FLOAT_EQ(c->minRadius, 5);
    EXPECT_FLOAT_EQ(c->rotatePerSecondVar, 15);
    EXPECT_TRUE(c->endSameAsStart);
    EXPECT_EQ(c->blend, eng::BlendMode::Alpha);
}

TEST(ParticleFile, RejectsWhatIsNoPropertyList) {
    // Two of these are well-formed XML with the wrong content: a list whose root is an array, not
    // a dictionary, and a page of another kind. The last one breaks off after a key. Each must be
    // refused with a reason in err.
    const char* cases[] = {"", "not xml at all <", "<plist><array><real>1</real></array></plist>", "<html><body/></html>",
                           "<plist><dict><key>maxParticles</key>"};
    for (const char* text : cases) {
        std::string err;
        EXPECT_FALSE(eng::parseParticleFile(text, &err)) << text;
        EXPECT_FALSE(err.empty()) << text;
    }
}

TEST(ParticleFile, ClampsAbsurdValues) {
    struct Case {
        std::string body;
        std::function<bool(const ParticleConfig&)> ok;
        const char* what;
    };
    // Each body holds one key, so everything else stays at its default. Values out of range move
    // to the nearest limit, infinity included, while NaN and words, which have no nearest limit,
    // give the default. A finish size of -7 becomes 0 and is not taken for the marker -1 that the
    // radial file uses.
    const Case cases[] = {
        {real("maxParticles", "1000000"), [](const auto& c) { return c.maxParticles == ParticleConfig::kMaxParticles; }, "huge count"},
        {real("maxParticles", "-5"), [](const auto& c) { return c.maxParticles == 0; }, "negative count"},
        {real("speed", "inf"), [](const auto& c) { return c.speed == ParticleConfig::kMaxSpeed; }, "infinite speed"},
        {real("speed", "nan") , [](const auto& c) { return c.speed == 0; }, "NaN speed takes the default"},
        {real("particleLifespan", "-3"), [](const auto& c) { return c.life == 0; }, "negative life"},
        {real("particleLifespan", "1e30"), [](const auto& c) { return c.life == ParticleConfig::kMaxLife; }, "endless life"},
        {real("startParticleSize", "-20"), [](const auto& c) { return c.startSize == 0; }, "negative size"},
        {real("finishParticleSize", "-7"), [](const auto& c) { return c.endSize == 0 && !c.endSameAsStart; }, "negative end size"},
        {real("startColorRed", "4"), [](const auto& c) { return c.startColor.r == 1; }, "colour above 1"},
        {real("duration", "-20"), [](const auto& c) { return c.duration == -1; }, "negative duration is endless"},
        {real("emissionRate", "1e12"), [](const auto& c) { return c.emissionRate == ParticleConfig::kMaxRate; }, "huge rate"},
        {str("maxParticles", "lots"), [](const auto& c) { return c.maxParticles == 0; }, "words for a number"},
    };
    for (const auto& c : cases) {
        const auto cfg = eng::parseParticleFile(plist(c.body));
        // Bad values never make the file itself fail; the config must exist before the check
        // dereferences it.
        ASSERT_TRUE(cfg) << c.what;
        EXPECT_TRUE(c.ok(*cfg)) << c.what;
    }
}

TEST(ParticleFile, DecodesEmbeddedPicture) {
    const std::string png = testing_content::fakePng(12, 7);
    const auto c = eng::parseParticleFile(plist(str("textureImageData", base64(gzip(png)))));
    ASSERT_TRUE(c);
    // The decoded bytes must equal the PNG exactly, after base64 and gzip have both been undone.
    EXPECT_EQ(c->textureBytes, png);

    std::string err;
    const auto broken = eng::parseParticleFile(plist(str("textureImageData", "!!!notbase64")), &err);
    ASSERT_TRUE(broken);  // the rest of the file still counts
    EXPECT_TRUE(broken->textureBytes.empty());
    // err can be filled although parsing succeeded, so callers have to judge success by the
    // returned config and not by an empty message.
    EXPECT_FALSE(err.empty());

    // Valid base64 and gzip, but the content is no PNG.
    const auto notPng = eng::parseParticleFile(plist(str("textureImageData", base64(gzip("hello")))));
    ASSERT_TRUE(notPng);
    // Data that unpacks without trouble is still dropped when it is not a PNG, so textureBytes is
    // either empty or a picture.
    EXPECT_TRUE(notPng->textureBytes.empty());
}

TEST(Codec, InflateRefusesTruncatedAndOversizedData) {
    // 100000 equal characters pack into far fewer than 1000 bytes, so the limit used below can
    // only be hit by the unpacked size, not by the input.
    const std::string data(100000, 'a');
    const std::string z = gzip(data);
    EXPECT_EQ(eng::codec::inflate(z), data);
    EXPECT_FALSE(eng::codec::inflate(z.substr(0, z.size() / 2)));
    // The second argument caps the output: 100000 bytes do not fit into 1000, and the result is a
    // refusal, not the first 1000 bytes.
    EXPECT_FALSE(eng::codec::inflate(z, 1000));
    EXPECT_FALSE(eng::codec::inflate("garbage"));
}

class ParticleSystemTest : public ContentTest {
protected:
    // Start and end size are equal and the remaining fields keep their defaults, so each test sets
    // only the property it studies.
    static ParticleConfig steady(int max, float rate, float life) {
        ParticleConfig c;
        c.maxParticles = max;
        c.emissionRate = rate;
        c.life = life;
        c.startSize = c.endSize = 10;
        return c;
    }
    // The last argument, 7, is the texture id that the draw commands are checked for.
    eng::TexturePtr tex_ = std::make_shared<eng::Texture>("dot.png", 8, 8, 7);
};

TEST_F(ParticleSystemTest, EmitsAtItsRateUpToItsLimit) {
    auto ps = ParticleSystem::fromConfig(steady(10, 20, 100), tex_);
    for (int i = 0; i < 15; ++i) ps->simulate(1.0f / 60);  // a quarter second: 5 particles
    EXPECT_EQ(ps->particleCount(), 5u);
    for (int i = 0; i < 600; ++i) ps->simulate(1.0f / 60);
    // 600 steps are another 10 s, enough for 200 particles at this rate, so only the limit holds
    // the count at 10. With a life of 100 s none has died yet.
    EXPECT_EQ(ps->particleCount(), 10u);
    // One enormous step neither hangs nor overfills.
    ps->simulate(1e9f);
    // At 20 a second this step makes 2e10 particles due, more than a 32-bit integer holds. It also
    // outlasts every life, so the count may be anything from 0 to 10.
    EXPECT_LE(ps->particleCount(), 10u);
}

TEST_F(ParticleSystemTest, DurationStopAndRestart) {
    auto cfg = steady(100, 10, 1.0f);
    cfg.duration = 0.5f;
    auto ps = ParticleSystem::fromConfig(cfg, tex_);
    for (int i = 0; i < 30; ++i) ps->simulate(1.0f / 60);
    // 30 steps of 1/60 s reach the duration of 0.5 s, and the emitter has to stop by itself. At 10
    // a second that makes about 5 particles, with one to spare for rounding in the step sums.
    EXPECT_FALSE(ps->emitting());
    const auto emitted = ps->particleCount();
    EXPECT_NEAR(static_cast<double>(emitted), 5.0, 1.0);
    // Live particles finish their life; none follow.
    for (int i = 0; i < 90; ++i) ps->simulate(1.0f / 60);
    // 90 steps are 1.5 s, longer than the life of 1 s, so even the particle emitted last is gone.
    EXPECT_EQ(ps->particleCount(), 0u);

    ps->restart();
    EXPECT_TRUE(ps->emitting());
    // 0.2 s at 10 a second should bring about two particles.
    for (int i = 0; i < 12; ++i) ps->simulate(1.0f / 60);
    EXPECT_GT(ps->particleCount(), 0u);
    ps->stop();
    const auto live = ps->particleCount();
    ps->simulate(0.1f);
    // At most as many as before: some may die during the step, but after stop() none may be added.
    EXPECT_LE(ps->particleCount(), live);
}

TEST_F(ParticleSystemTest, GravityAcceleratesParticles) {
    // The high rate makes a particle due in the very first step and the limit of one keeps it the
    // only one, so particles()[0] can be followed. Its life of 10 s outlasts the measurement.
    auto cfg = steady(1, 1000, 10);
    cfg.gravity = {0, -100};
    auto ps = ParticleSystem::fromConfig(cfg, tex_);
    ps->simulate(1.0f / 60);
    ASSERT_EQ(ps->particleCount(), 1u);
    const eng::Vec2 start = ps->particles()[0].position();
    for (int i = 0; i < 60; ++i) ps->simulate(1.0f / 60);
    // 100 x 1 x 1 / 2 gives 50 units down after one second. The tolerance of 2 leaves room for the
    // error of moving in steps of 1/60 s.
    EXPECT_NEAR(ps->particles()[0].position().y - start.y, -50.0f, 2.0f);  // s = g t^2 / 2
    EXPECT_NEAR(ps->particles()[0].position().x - start.x, 0.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, RadialParticlesCircleAndShrinkTheirRadius) {
    ParticleConfig cfg = steady(1, 1000, 2);
    cfg.emitter = ParticleConfig::Emitter::Radial;
    cfg.angle = 0;
    cfg.maxRadius = 100;
    cfg.minRadius = 0;
    cfg.rotatePerSecond = 90;
    auto ps = ParticleSystem::fromConfig(cfg, tex_);
    ps->simulate(1.0f / 1000);
    ASSERT_EQ(ps->particleCount(), 1u);
    for (int i = 0; i < 1000; ++i) ps->simulate(1.0f / 1000);  // one second: a quarter turn, half the radius
    const eng::Vec2 p = ps->particles()[0].offset;
    // The radius goes from 100 to 0 over a life of 2 s, so it is 50 after one. From angle 0, on
    // the x axis, 90 degrees a second lead to the positive y axis, hence x near 0 and y near 50.
    EXPECT_NEAR(p.length(), 50.0f, 1.0f);
    EXPECT_NEAR(p.x, 0.0f, 2.0f);
    EXPECT_GT(p.y, 45.0f);
}

TEST_F(ParticleSystemTest, WorldParticlesStayWhereEmittedWhileLocalOnesFollow) {
    for (const auto mode : {ParticleConfig::Positions::World, ParticleConfig::Positions::Local}) {
        auto carrier = eng::Node::make();
        carrier->setPosition(100, 100);
        auto cfg = steady(1, 1000, 10);
        cfg.positions = mode;
        auto ps = ParticleSystem::fromConfig(cfg, tex_);
        ps->setPosition(10, 0);
        carrier->addChild(ps);
        auto scene = runWith(carrier);
        tick(1.0f / 60);
        ASSERT_EQ(ps->particleCount(), 1u);
        // Moved after the particle was emitted at 100 + 10 = 110 and without another tick, so the
        // difference between the modes has to show in the drawing alone: World stays at 110, Local
        // moves along by 200 to 310.
        carrier->setPosition(300, 100);
        eng::DrawList list;
        engine_.scenes.draw(list);
        ASSERT_EQ(list.size(), 1u);
        const auto& q = list.commands()[0];
        // Corners 0 and 3 lie opposite each other, so their mean is the centre; corners 0 and 1
        // share an edge, whose length is the size.
        const float cx = (q.v[0].x + q.v[3].x) / 2;
        EXPECT_FLOAT_EQ(cx, mode == ParticleConfig::Positions::World ? 110.0f : 310.0f);
        EXPECT_FLOAT_EQ(q.v[1].x - q.v[0].x, 10.0f);  // its size
        EXPECT_EQ(q.texture, 7u);
    }
}

// Particles turned by one angle all their lives (rain) are drawn centred and sized on whole units,
// so that drops of one size look alike; others keep their places between the units.
TEST_F(ParticleSystemTest, SteadilyTurnedParticlesSitOnWholeUnits) {
    for (const bool steady : {true, false}) {
        SCOPED_TRACE(steady ? "turned by one angle" : "spinning");
        // The loop variable hides the fixture's function of the same name, so the call needs
        // this->.
        auto cfg = this->steady(1, 1000, 10);
        cfg.startSize = cfg.endSize = 10.3f;
        cfg.sourceVar = {40, 40};
        cfg.startSpin = -5;
        // Equal start and end spin means one angle for life; from -5 to 40 the particle turns as
        // it ages.
        cfg.endSpin = steady ? -5 : 40;
        auto ps = ParticleSystem::fromConfig(cfg, tex_);
        ps->setPosition(100.25f, 50.6f);
        ps->simulate(0.01f);
        eng::DrawList list;
        ps->visit(list, eng::Affine::identity(), {});
        ASSERT_EQ(list.size(), 1u);
        const eng::Vertex* v = list.commands()[0].v;
        // The quad is turned, so its edge is not parallel to an axis and its length has to come
        // from both differences.
        const float cx = (v[0].x + v[3].x) / 2, cy = (v[0].y + v[3].y) / 2, size = std::hypot(v[1].x - v[0].x, v[1].y - v[0].y);
        const eng::Vec2 at = ps->particles()[0].position();
        // The particle's own position is the reference in both cases: rounding is expected in what
        // is drawn, here also from size 10.3 to 10, and not in the other branch.
        if (steady) {
            EXPECT_NEAR(cx, std::round(at.x), 1e-3f);
            EXPECT_NEAR(cy, std::round(at.y), 1e-3f);
            EXPECT_NEAR(size, 10.0f, 1e-3f);
        } else {
            EXPECT_NEAR(cx, at.x, 1e-3f);
            EXPECT_NEAR(cy, at.y, 1e-3f);
            EXPECT_NEAR(size, 10.3f, 1e-3f);
        }
    }
}

TEST_F(ParticleSystemTest, DrawsPremultipliedColoursAndTheReplacedTexture) {
    auto cfg = steady(1, 1000, 10);
    cfg.startColor = cfg.endColor = {1, 0.5f, 0, 0.5f};
    auto ps = ParticleSystem::fromConfig(cfg, tex_);
    ps->simulate(0.01f);
    // Replaced after the particle was emitted, so the live one must be drawn with id 42 too.
    ps->setTexture(std::make_shared<eng::Texture>("grass.png", 8, 8, 42));
    eng::DrawList list;
    ps->visit(list, eng::Affine::identity(), {});
    ASSERT_EQ(list.size(), 1u);
    const eng::Color4 c = list.commands()[0].v[0].color;
    // Each channel is multiplied by alpha 0.5 and scaled to 255: red 1 gives 127.5, rounded to
    // 128, and green 0.5 gives 63.75, rounded to 64. Alpha itself is only scaled.
    EXPECT_EQ(c.a, 128);
    EXPECT_EQ(c.r, 128);
    EXPECT_EQ(c.g, 64);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(list.commands()[0].texture, 42u);
}

TEST_F(ParticleSystemTest, MissingOrBrokenFileGivesAnEmptySystemAndOneLogLine) {
    write("particles/broken.plist", "<plist><dict><key>maxParticles</key>");
    for (const char* name : {"particles/none.plist", "particles/broken.plist"}) {
        // Cleared for each file, because the check below wants exactly one line per failed load.
        logs_.clear();
        auto ps = ParticleSystem::create(name);
        // create returns a system even when loading fails, so a scene can add it and call it as
        // usual; loaded() tells the difference, and restart() must not make it emit.
        ASSERT_TRUE(ps);
        EXPECT_FALSE(ps->loaded());
        EXPECT_EQ(logs_.size(), 1u) << name;
        ps->restart();
        for (int i = 0; i < 10; ++i) ps->simulate(0.1f);
        EXPECT_EQ(ps->particleCount(), 0u);
    }
}

TEST_F(ParticleSystemTest, FindsItsPictureByNameOrNextToTheFile) {
    picture("particles/drop.png", 16, 16);
    write("particles/rain.plist", kGravityFile);
    auto ps = ParticleSystem::create("particles/rain.plist");
    ASSERT_TRUE(ps->loaded());
    ASSERT_TRUE(ps->texture());
    // The file says just "drop.png", while the picture lies in the same folder as the list, so the
    // texture's name shows where it was found.
    EXPECT_EQ(ps->texture()->name(), "particles/drop.png");

    // Embedded data is used when the named picture is missing.
    write("fx/spark.plist", plist(real("maxParticles", "5") + str("textureFileName", "nowhere.png") +
                                  str("textureImageData", base64(gzip(testing_content::fakePng(4, 4))))));
    auto spark = ParticleSystem::create("fx/spark.plist");
    ASSERT_TRUE(spark->texture());
    // The width of 4 comes from the embedded picture, which proves that the texture was made from
    // it.
    EXPECT_EQ(spark->texture()->width(), 4);
    EXPECT_TRUE(spark->emitting());

    // A picture name that would leave the asset root is never looked up.
    write("fx/escape.plist", plist(real("maxParticles", "5") + str("textureFileName", "../../etc/passwd")));
    auto escape = ParticleSystem::create("fx/escape.plist");
    // Only the picture is lost; the effect itself loads and simply has no texture.
    EXPECT_TRUE(escape->loaded());
    EXPECT_FALSE(escape->texture());
}
