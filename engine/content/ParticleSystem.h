#pragma once
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace eng {

// A colour with float channels 0..1, as particle files give them.
struct ColorF {
    float r = 1, g = 1, b = 1, a = 1;
};

// Everything a particle file describes, already clamped to sane limits.
struct ParticleConfig {
    enum class Emitter { Gravity, Radial };
    // World: particles stay where they were emitted when the emitter moves.
    // Local: particles move with the emitter.
    enum class Positions { World, Local };

    Emitter emitter = Emitter::Gravity;
    Positions positions = Positions::World;
    int maxParticles = 0;
    float duration = -1;      // seconds of emission; -1 endless
    float emissionRate = 0;   // particles per second
    float life = 1, lifeVar = 0;
    float angle = 90, angleVar = 0;  // degrees, 0 points right, 90 up
    float speed = 0, speedVar = 0;
    Vec2 sourceVar;

    // Gravity emitter.
    Vec2 gravity;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;

    // Radial emitter: particles circle the emission point while the radius goes from max to min.
    float maxRadius = 0, maxRadiusVar = 0;
    float minRadius = 0, minRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

    float startSize = 0, startSizeVar = 0;
    float endSize = 0, endSizeVar = 0;  // the file's -1 ("same as start") arrives here as endSameAsStart
    bool endSameAsStart = false;
    float startSpin = 0, startSpinVar = 0;
    float endSpin = 0, endSpinVar = 0;
    ColorF startColor, startColorVar{0, 0, 0, 0};
    ColorF endColor, endColorVar{0, 0, 0, 0};

    BlendMode blend = BlendMode::Alpha;
    std::string textureFile;   // as named in the file
    std::string textureBytes;  // decoded PNG bytes of embedded image data, if any

    // Hard limits on what a file may ask for.
    static constexpr int kMaxParticles = 2000;
    static constexpr float kMaxLife = 60.0f;
    static constexpr float kMaxSpeed = 20000.0f;
    static constexpr float kMaxSize = 2048.0f;
    static constexpr float kMaxRate = 20000.0f;
};

// Reads the property-list particle format that particle editors export. Missing keys take
// defaults; out-of-range, NaN or infinite values are clamped. Nothing (and `error` set) when the
// text is not a property list with a dictionary.
[[nodiscard]] std::optional<ParticleConfig> parseParticleFile(const std::string& xml, std::string* error = nullptr);

// An emitter of small textured quads. Simulated in its per-frame step while in the running
// scene; positions of World-mode particles are kept in the coordinates of the tree's root (the
// scene), so they stay put when the emitter or its parent moves. Forces act along the root's axes.
// A system starts emitting as soon as it is made; `stop` ends emission (live particles finish)
// and `restart` begins it anew from the current position, keeping the live particles.
class ParticleSystem : public Node {
public:
    struct Particle {
        Vec2 origin;  // emission point (root or emitter coordinates, by mode)
        Vec2 offset;  // position relative to the emission point
        Vec2 velocity;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, radius = 0, angleSpeed = 0, radiusSpeed = 0;  // radial emitter
        float size = 0, sizeSpeed = 0;
        float spin = 0, spinSpeed = 0;
        ColorF color, colorSpeed;
        float timeLeft = 0;
        [[nodiscard]] Vec2 position() const { return origin + offset; }
    };

    ParticleSystem();
    // Loads a particle file through the engine's file lookup. A missing or malformed file gives
    // an empty system (it never emits) and one log line.
    [[nodiscard]] static std::shared_ptr<ParticleSystem> create(const std::string& file);
    [[nodiscard]] static std::shared_ptr<ParticleSystem> fromConfig(const ParticleConfig& config, TexturePtr texture);

    void stop();
    void restart();
    // Emitting new particles (not stopped, duration not yet over).
    [[nodiscard]] bool emitting() const { return emitting_; }
    // Whether the system came from a usable file (or config).
    [[nodiscard]] bool loaded() const { return loaded_; }
    [[nodiscard]] std::size_t particleCount() const { return particles_.size(); }
    [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
    [[nodiscard]] const ParticleConfig& config() const { return config_; }
    [[nodiscard]] const std::string& fileName() const { return file_; }

    // Replaces the particle picture (live particles show it at once).
    void setTexture(TexturePtr texture) { texture_ = std::move(texture); }
    [[nodiscard]] const TexturePtr& texture() const { return texture_; }
    void setPositions(ParticleConfig::Positions mode) { config_.positions = mode; }
    // Seeds the system's own random source (it never draws from the game's).
    void seed(std::uint32_t s) { rng_.seed(s); }

    // Advances the simulation by dt seconds (also what the frame step does).
    void simulate(float dt);

protected:
    void onFrame(float dt) override { simulate(dt); }
    [[nodiscard]] bool changesByItself() const override { return emitting_ || !particles_.empty(); }
    void draw(DrawList& out, const Affine& world, const DrawState& state) override;

private:
    void configure(const ParticleConfig& config);
    void emitOne(Vec2 at);
    [[nodiscard]] float spread(float base, float var);
    [[nodiscard]] Vec2 emissionPoint() const;

    ParticleConfig config_;
    TexturePtr texture_;
    std::string file_;
    std::vector<Particle> particles_;
    std::minstd_rand rng_{12345u};
    float elapsed_ = 0;
    float emitClock_ = 0;
    bool emitting_ = false;
    bool loaded_ = false;
};

}  // namespace eng
