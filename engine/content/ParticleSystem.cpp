/*
 * Reads particle effects from property-list XML, then moves and draws their particles.
 * parseParticleFile turns the dictionary into a ParticleConfig with its numbers clamped, create
 * adds a texture, and configure resets the running state; until that has run, simulate does
 * nothing. Each step of simulate first ages and moves the live particles and then emits new ones,
 * for which emitOne draws random start values and works out constant rates of change over the
 * particle's life. draw turns each visible particle into one textured quad.
 */
#include "engine/content/ParticleSystem.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <unordered_map>

#include "engine/content/Codec.h"
#include "engine/core/Engine.h"
#include "engine/util/Excerpt.h"

namespace eng {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// The values of a property-list dictionary, by key.
class Dict {
public:
    // A property list puts each value right after its key as a sibling, so the loop takes them in
    // pairs and jumps past the value. If a key occurs twice, the later value wins. The stored
    // nodes are handles into the parsed document, which must outlive this object.
    explicit Dict(pugi::xml_node dict) {
        for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
            if (std::string_view(n.name()) != "key") continue;
            pugi::xml_node value = n.next_sibling();
            while (value && value.type() != pugi::node_element) value = value.next_sibling();
            // A key at the very end has no value and is left out, so it counts as absent.
            if (!value) break;
            values_[n.text().get()] = value;
            n = value;
        }
    }

    [[nodiscard]] bool has(const char* key) const { return values_.count(key) != 0; }

    // A number clamped to [lo, hi]; `fallback` when absent, not a number or NaN.
    [[nodiscard]] float num(const char* key, float fallback, float lo, float hi) const {
        const auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        const pugi::xml_node v = it->second;
        const std::string_view kind = v.name();
        double d = 0;
        // Booleans are written as empty elements named true or false, so the element's name is the
        // value and there is no text to parse.
        if (kind == "true") {
            d = 1;
        } else if (kind == "false") {
            d = 0;
        } else {
            const char* text = v.text().get();
            char* end = nullptr;
            d = std::strtod(text, &end);
            // strtod moves `end` only if it read a number. Trailing text is tolerated: "12px"
            // gives 12.
            if (end == text) return fallback;
        }
        // Clamping would let NaN through, because its comparisons are all false. Infinities need
        // no such test; they end up at `lo` or `hi`.
        if (std::isnan(d)) return fallback;
        return static_cast<float>(std::clamp(d, static_cast<double>(lo), static_cast<double>(hi)));
    }

    // An absent key and an empty value both give an empty string, so callers test for empty alone.
    [[nodiscard]] std::string str(const char* key) const {
        const auto it = values_.find(key);
        return it == values_.end() ? std::string() : std::string(it->second.text().get());
    }

private:
    std::unordered_map<std::string, pugi::xml_node> values_;
};

// Builds the four keys from the prefix: "startColor" reads "startColorRed" and so on. A missing
// channel falls back by itself, without affecting the other three.
ColorF readColor(const Dict& d, const std::string& prefix, ColorF fallback) {
    auto k = [&](const char* ch) { return prefix + ch; };
    return {d.num(k("Red").c_str(), fallback.r, 0, 1), d.num(k("Green").c_str(), fallback.g, 0, 1),
            d.num(k("Blue").c_str(), fallback.b, 0, 1), d.num(k("Alpha").c_str(), fallback.a, 0, 1)};
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Gives nothing only if the text is not XML or has no dictionary. An unusable embedded picture
// also sets `error`, yet the config is returned, so a caller must test the result and not the
// message.
std::optional<ParticleConfig> parseParticleFile(const std::string& xml, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ParticleConfig> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) return fail(std::string("not XML (") + parsed.description() + ")");
    pugi::xml_node dict = doc.child("plist").child("dict");
    // Also accepts a bare dictionary as the document's root, without the plist element around it.
    if (!dict) dict = doc.child("dict");
    if (!dict) return fail("no property-list dictionary");
    const Dict d(dict);

    constexpr float big = 1e6f;
    ParticleConfig c;
    c.emitter = d.num("emitterType", 0, 0, 1) >= 0.5f ? ParticleConfig::Emitter::Radial : ParticleConfig::Emitter::Gravity;
    const float positionType = d.num("positionType", 0, 0, 2);
    // 0 leaves particles where they were born in the world; both 1 and 2 make them follow the
    // emitter.
    c.positions = positionType >= 0.5f ? ParticleConfig::Positions::Local : ParticleConfig::Positions::World;
    c.maxParticles = static_cast<int>(d.num("maxParticles", 0, 0, ParticleConfig::kMaxParticles));
    const float duration = d.num("duration", -1, -1, big);
    // Any negative duration means endless and is stored as -1, the sign simulate looks at.
    c.duration = duration < 0 ? -1.0f : duration;
    c.life = d.num("particleLifespan", 1, 0, ParticleConfig::kMaxLife);
    c.lifeVar = d.num("particleLifespanVariance", 0, 0, ParticleConfig::kMaxLife);
    if (d.has("emissionRate")) {
        c.emissionRate = d.num("emissionRate", 0, 0, ParticleConfig::kMaxRate);
    } else {
        // Without a rate of its own, the effect emits just enough to stay full: 200 particles
        // living 2 seconds give 100 a second. A life of 0 would divide by zero, so it takes the
        // highest rate instead.
        c.emissionRate = c.life > 0 ? std::min(static_cast<float>(c.maxParticles) / c.life, ParticleConfig::kMaxRate)
                                    : ParticleConfig::kMaxRate;
    }
    c.angle = d.num("angle", 90, -big, big);
    c.angleVar = d.num("angleVariance", 0, 0, 360);
    c.speed = d.num("speed", 0, -ParticleConfig::kMaxSpeed, ParticleConfig::kMaxSpeed);
    c.speedVar = d.num("speedVariance", 0, 0, ParticleConfig::kMaxSpeed);
    c.sourceVar = {d.num("sourcePositionVariancex", 0, 0, 10000), d.num("sourcePositionVariancey", 0, 0, 10000)};
    c.gravity = {d.num("gravityx", 0, -ParticleConfig::kMaxSpeed, ParticleConfig::kMaxSpeed),
                 d.num("gravityy", 0, -ParticleConfig::kMaxSpeed, ParticleConfig::kMaxSpeed)};
    c.radialAccel = d.num("radialAcceleration", 0, -ParticleConfig::kMaxSpeed, ParticleConfig::kMaxSpeed);
    // Two spellings of this key are understood, here and for the tangential one below; the short
    // form wins if a file has both.
    c.radialAccelVar = d.num(d.has("radialAccelVariance") ? "radialAccelVariance" : "radialAccelerationVariance", 0, 0,
                             ParticleConfig::kMaxSpeed);
    c.tangentialAccel = d.num("tangentialAcceleration", 0, -ParticleConfig::kMaxSpeed, ParticleConfig::kMaxSpeed);
    c.tangentialAccelVar = d.num(d.has("tangentialAccelVariance") ? "tangentialAccelVariance" : "tangentialAccelerationVariance",
                                 0, 0, ParticleConfig::kMaxSpeed);
    c.maxRadius = d.num("maxRadius", 0, 0, 10000);
    c.maxRadiusVar = d.num("maxRadiusVariance", 0, 0, 10000);
    c.minRadius = d.num("minRadius", 0, 0, 10000);
    c.minRadiusVar = d.num("minRadiusVariance", 0, 0, 10000);
    c.rotatePerSecond = d.num("rotatePerSecond", 0, -36000, 36000);
    c.rotatePerSecondVar = d.num("rotatePerSecondVariance", 0, 0, 36000);
    c.startSize = d.num("startParticleSize", 0, 0, ParticleConfig::kMaxSize);
    c.startSizeVar = d.num("startParticleSizeVariance", 0, 0, ParticleConfig::kMaxSize);
    // The format writes -1 for "end as large as the start"; other negative sizes mean 0.
    const float end = d.num("finishParticleSize", 0, -big, ParticleConfig::kMaxSize);
    // The exact comparison works because -1 lies inside the clamp range above and is exact in a
    // float.
    c.endSameAsStart = end == -1.0f;
    c.endSize = std::max(end, 0.0f);
    c.endSizeVar = d.num("finishParticleSizeVariance", 0, 0, ParticleConfig::kMaxSize);
    c.startSpin = d.num("rotationStart", 0, -big, big);
    c.startSpinVar = d.num("rotationStartVariance", 0, 0, big);
    c.endSpin = d.num("rotationEnd", 0, -big, big);
    c.endSpinVar = d.num("rotationEndVariance", 0, 0, big);
    c.startColor = readColor(d, "startColor", {1, 1, 1, 1});
    c.startColorVar = readColor(d, "startColorVariance", {0, 0, 0, 0});
    // The default end colour has an alpha of 0, so particles fade out when the file gives no
    // finish colour.
    c.endColor = readColor(d, "finishColor", {1, 1, 1, 0});
    c.endColorVar = readColor(d, "finishColorVariance", {0, 0, 0, 0});
    // GL_ONE (1) as destination factor adds onto the frame; everything else blends "over".
    c.blend = d.num("blendFuncDestination", 771, 0, 1e5f) == 1.0f ? BlendMode::Additive : BlendMode::Alpha;
    c.textureFile = d.str("textureFileName");
    const std::string data = d.str("textureImageData");
    if (!data.empty()) {
        // The text is base64 around a compressed PNG or around a plain one. Inflating is tried
        // first; if that fails, the decoded bytes are kept provided they start as a PNG does.
        if (auto raw = codec::base64Decode(data)) {
            if (auto png = codec::inflate(*raw)) {
                c.textureBytes = std::move(*png);
            } else if (codec::pngSize(*raw)) {
                c.textureBytes = std::move(*raw);  // stored without compression
            }
        }
        // From here on textureBytes is either empty or has a PNG header with a readable size.
        // create relies on this when it uses the size without testing it.
        if (c.textureBytes.empty() || !codec::pngSize(c.textureBytes)) {
            c.textureBytes.clear();
            if (error) *error = "embedded picture is not base64 of a (gzip-compressed) PNG";
        }
    }
    return c;
}

ParticleSystem::ParticleSystem() = default;

// Never returns null. If the engine, the file or its content is missing, the node comes back
// without a config, and simulating or drawing it does nothing.
std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    auto ps = Node::make<ParticleSystem>();
    ps->file_ = file;
    Engine* e = Engine::current();
    if (!e) return ps;
    std::string problem;
    const auto text = e->files.readText(file, problem);
    if (!text) {
        e->log.warning(
            namedProblem(problem == "missing" ? "missing particle file" : problem + ": particle file", file));
        return ps;
    }
    std::string why;
    auto config = parseParticleFile(*text, &why);
    if (!config) {
        e->log.warning("malformed particle file \"" + file + "\": " + why);
        return ps;
    }
    TexturePtr tex;
    // A name that isSafeName refuses is treated as if none were given, which leaves the embedded
    // picture as the source.
    if (!config->textureFile.empty() && FileLookup::isSafeName(config->textureFile)) {
        // As named (through the search paths), else next to the particle file.
        const std::string dir = std::filesystem::path(file).parent_path().string();
        // Each place is resolved before the texture is asked for, so the next one can be tried.
        // For "fx/rain.plist" naming "drop.png" that is "drop.png", then "fx/drop.png".
        if (e->files.resolve(config->textureFile)) {
            tex = e->textures.get(config->textureFile);
        } else if (!dir.empty() && e->files.resolve(dir + "/" + config->textureFile)) {
            tex = e->textures.get(dir + "/" + config->textureFile);
        }
    }
    // The embedded picture is used only when no picture file was found.
    if (!tex && !config->textureBytes.empty()) {
        const std::string name = file + "#embedded";
        tex = e->textures.fromBytes(name, config->textureBytes);
        if (!tex) {
            // No decoder for pictures in memory (headless): keep the size, draw untextured.
            const auto size = codec::pngSize(config->textureBytes);
            tex = std::make_shared<Texture>(name, static_cast<int>(size->width), static_cast<int>(size->height));
        }
    }
    if (!tex) {
        // `why` may hold the parser's remark on the embedded picture, which explains the missing
        // texture. The system is configured anyway: it simulates but draws nothing.
        e->log.warning("particle file \"" + file + "\" has no usable picture" + (why.empty() ? "" : " (" + why + ")"));
    }
    ps->configure(*config);
    ps->texture_ = std::move(tex);
    return ps;
}

std::shared_ptr<ParticleSystem> ParticleSystem::fromConfig(const ParticleConfig& config, TexturePtr texture) {
    auto ps = Node::make<ParticleSystem>();
    ps->configure(config);
    ps->texture_ = std::move(texture);
    return ps;
}

// Starts over with a new config: live particles are discarded and both clocks return to zero. Of
// the values only maxParticles is clamped here, so a config made in code has to bring the others
// in range. Reserving the full number up front spares simulate any reallocation.
void ParticleSystem::configure(const ParticleConfig& config) {
    config_ = config;
    config_.maxParticles = std::clamp(config_.maxParticles, 0, ParticleConfig::kMaxParticles);
    loaded_ = true;
    particles_.clear();
    particles_.reserve(static_cast<std::size_t>(config_.maxParticles));
    elapsed_ = 0;
    emitClock_ = 0;
    emitting_ = config_.maxParticles > 0;
}

// Ends emission only; particles already in the air live out their time.
void ParticleSystem::stop() { emitting_ = false; }

// Emits again from the start of the duration. Live particles are kept, so old and new ones overlap
// for a while. Without a config there is nothing to restart.
void ParticleSystem::restart() {
    if (!loaded_) return;
    elapsed_ = 0;
    emitClock_ = 0;
    emitting_ = config_.maxParticles > 0;
}

// Picks evenly from base - var to base + var: an angle of 90 with a variance of 10 falls between
// 80 and 100. With no variance the random generator is left untouched.
float ParticleSystem::spread(float base, float var) {
    if (var == 0) return base;
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    return base + var * u(rng_);
}

// World particles take the emitter's place in the world at birth and stay behind when it moves on.
// Local ones start at its origin, and draw applies the emitter's current transform to them.
Vec2 ParticleSystem::emissionPoint() const {
    return config_.positions == ParticleConfig::Positions::World ? convertToWorld({0, 0}) : Vec2{0, 0};
}

void ParticleSystem::emitOne(Vec2 at) {
    const float life = std::max(0.0f, spread(config_.life, config_.lifeVar));
    // A particle without life is not made, and this also keeps the divisions by `life` below
    // valid. The caller still pays the interval for it, so its loop ends.
    if (life <= 0) return;
    Particle p;
    p.timeLeft = life;
    p.origin = at + Vec2{spread(0, config_.sourceVar.x), spread(0, config_.sourceVar.y)};

    auto color = [&](const ColorF& base, const ColorF& var) {
        return ColorF{clamp01(spread(base.r, var.r)), clamp01(spread(base.g, var.g)), clamp01(spread(base.b, var.b)),
                      clamp01(spread(base.a, var.a))};
    };
    p.color = color(config_.startColor, config_.startColorVar);
    const ColorF endColor = color(config_.endColor, config_.endColorVar);
    // Changes per second that reach the end value just as life runs out: alpha going from 1 to 0
    // in 2 seconds changes by -0.5 a second.
    p.colorSpeed = {(endColor.r - p.color.r) / life, (endColor.g - p.color.g) / life, (endColor.b - p.color.b) / life,
                    (endColor.a - p.color.a) / life};

    p.size = std::max(0.0f, spread(config_.startSize, config_.startSizeVar));
    // With "same as start" the end size copies this particle's own random start size, so the speed
    // is exactly 0 and the size never changes.
    const float endSize = config_.endSameAsStart ? p.size : std::max(0.0f, spread(config_.endSize, config_.endSizeVar));
    p.sizeSpeed = (endSize - p.size) / life;
    p.spin = spread(config_.startSpin, config_.startSpinVar);
    p.spinSpeed = (spread(config_.endSpin, config_.endSpinVar) - p.spin) / life;

    const float angle = spread(config_.angle, config_.angleVar) * kDegToRad;
    if (config_.emitter == ParticleConfig::Emitter::Gravity) {
        const float speed = spread(config_.speed, config_.speedVar);
        // Angles run from the positive x axis towards positive y: 90 degrees at speed 100 gives a
        // velocity of about (0, 100).
        p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.radialAccel = spread(config_.radialAccel, config_.radialAccelVar);
        p.tangentialAccel = spread(config_.tangentialAccel, config_.tangentialAccelVar);
    } else {
        // Radial particles move from the maximum radius to the minimum one while circling. Their
        // offset is set at once, because a new particle may be drawn before its first step.
        p.radius = std::max(0.0f, spread(config_.maxRadius, config_.maxRadiusVar));
        const float endRadius = std::max(0.0f, spread(config_.minRadius, config_.minRadiusVar));
        p.radiusSpeed = (endRadius - p.radius) / life;
        p.angle = angle;
        p.angleSpeed = spread(config_.rotatePerSecond, config_.rotatePerSecondVar) * kDegToRad;
        p.offset = Vec2{std::cos(angle), std::sin(angle)} * p.radius;
    }
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    // Written as !(dt > 0) so that a NaN is turned away along with zero and negative steps.
    if (!loaded_ || !(dt > 0)) return;
    // A long stall (debugger, background) is simulated as one second at most.
    dt = std::min(dt, 1.0f);

    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeLeft -= dt;
        if (p.timeLeft <= 0) {
            // Removes in constant time by moving the last particle into the gap. The index stays
            // put, because the moved one has not been aged in this step yet. The particles' order,
            // and so their drawing order, is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (config_.emitter == ParticleConfig::Emitter::Gravity) {
            const float len = p.offset.length();
            // At the centre there is no outward direction, and dividing by a length of 0 would
            // give NaN; both the radial and the tangential pull are then zero and gravity alone
            // acts.
            const Vec2 radial = len > 1e-6f ? p.offset / len : Vec2{};
            // The outward direction turned by a quarter: (1, 0) becomes (0, 1).
            const Vec2 tangential{-radial.y, radial.x};
            const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
            // Velocity is updated first and the offset uses the new value. From rest, with an
            // acceleration of 100 and a step of 0.1, velocity becomes 10 and the offset grows by
            // 1.
            p.velocity += accel * dt;
            p.offset += p.velocity * dt;
        } else {
            p.angle += p.angleSpeed * dt;
            // The radius stops at 0; a negative one would throw the particle to the opposite side.
            p.radius = std::max(0.0f, p.radius + p.radiusSpeed * dt);
            p.offset = Vec2{std::cos(p.angle), std::sin(p.angle)} * p.radius;
        }
        p.color = {p.color.r + p.colorSpeed.r * dt, p.color.g + p.colorSpeed.g * dt, p.color.b + p.colorSpeed.b * dt,
                   p.color.a + p.colorSpeed.a * dt};
        p.size = std::max(0.0f, p.size + p.sizeSpeed * dt);
        p.spin += p.spinSpeed * dt;
        ++i;
    }

    // Checked after the loop above, so particles keep moving and dying once emission has ended.
    if (!emitting_) return;
    const auto max = static_cast<std::size_t>(config_.maxParticles);
    if (config_.emissionRate > 0) {
        // The clock gathers time and each particle costs one interval; the rest carries over. At
        // 100 a second and a step of 0.025, two are emitted and 0.005 remains, so the rate holds
        // at any frame rate.
        const float interval = 1.0f / config_.emissionRate;
        if (particles_.size() < max) emitClock_ += dt;
        // Computed once, since the emitter does not move within a step; all particles of the step
        // share it, apart from their random spread.
        const Vec2 at = emissionPoint();
        while (particles_.size() < max && emitClock_ >= interval) {
            emitOne(at);
            emitClock_ -= interval;
        }
        // A full system does not save up particles for later.
        if (particles_.size() >= max) emitClock_ = std::min(emitClock_, interval);
    }
    elapsed_ += dt;
    // Tested after emitting, so even a duration of 0 emits during one step. Negative durations
    // never end.
    if (config_.duration >= 0 && elapsed_ >= config_.duration) emitting_ = false;
}

void ParticleSystem::draw(DrawList& out, const Affine& world, const DrawState& state) {
    // While the texture is still pending the simulation runs on unseen, so the effect is already
    // under way when the picture arrives.
    if (!texture_ || texture_->pending() || particles_.empty() || state.opacity == 0) return;
    const bool inWorld = config_.positions == ParticleConfig::Positions::World;
    // Sizes and spins follow the emitter's current scale and rotation.
    const Affine linear{world.a, world.b, world.c, world.d, 0, 0};
    const float opacity = static_cast<float>(state.opacity) / 255.0f;
    // Particles turned by one angle all their lives (rain drops) are placed and sized in whole
    // units: drops of one size then look alike, and a renderer may draw that look once.
    const bool steadyTurn = config_.startSpin != 0 && config_.startSpin == config_.endSpin && config_.startSpinVar == 0 &&
                            config_.endSpinVar == 0;
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        // World particles are stored in world coordinates already; applying the transform again
        // would make them move with the emitter.
        Vec2 centre = inWorld ? p.position() : world.apply(p.position());
        const Affine shape = linear * Affine::rotationClockwise(p.spin);
        float h = p.size / 2;
        if (steadyTurn) {
            centre = {std::round(centre.x), std::round(centre.y)};
            // At least one unit wide, so small drops do not vanish: a size of 5.4 gives a half
            // width of 2.5, and 0.3 gives 0.5.
            h = std::max(1.0f, std::round(p.size)) / 2;
        }
        const float a = clamp01(p.color.a) * opacity;
        auto channel = [&](float v, std::uint8_t tint) {
            // Colours are multiplied by alpha here, so fading darkens them as well: a full channel
            // at alpha 0.5 with a tint of 255 gives 128. Clamping first absorbs small overshoots
            // of the stepped colours and keeps the result within a byte.
            return static_cast<std::uint8_t>(std::lround(clamp01(v) * a * static_cast<float>(tint)));
        };
        const Color4 c{channel(p.color.r, state.color.r), channel(p.color.g, state.color.g),
                       channel(p.color.b, state.color.b), static_cast<std::uint8_t>(std::lround(a * 255.0f))};
        // The corners are turned and scaled around zero and then moved to the centre, so the
        // emitter's own position is not added twice.
        const Vec2 q0 = centre + shape.apply({-h, -h}), q1 = centre + shape.apply({h, -h}),
                   q2 = centre + shape.apply({-h, h}), q3 = centre + shape.apply({h, h});
        // The texture's v runs against y: the corners at -h take v = 1 and those at +h take 0.
        // Changing the corner order means changing these pairs with it.
        const Vertex v[4] = {{q0.x, q0.y, 0, 1, c}, {q1.x, q1.y, 1, 1, c}, {q2.x, q2.y, 0, 0, c}, {q3.x, q3.y, 1, 0, c}};
        out.addQuad(texture_->handle(), config_.blend, v);
    }
}

}  // namespace eng
