// The particle file reader, and a second of simulation of whatever it accepts.
#include "FuzzSupport.h"
#include "engine/content/ParticleSystem.h"

// Parses the input as a particle configuration, then runs the system for 20 frames, stops and
// restarts it, and runs 10 more. Refused input must explain itself, and the particle count must
// keep to the limit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Stage stage;
    std::string error;
    const auto config = eng::parseParticleFile(fuzz::text(data, size), &error);
    if (!config) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    auto system = eng::ParticleSystem::fromConfig(*config, nullptr);
    stage.layer->addChild(system);
    stage.frames(20);
    FUZZ_CHECK(system->particleCount() <= static_cast<std::size_t>(eng::ParticleConfig::kMaxParticles));
    system->stop();
    system->restart();
    stage.frames(10);
    return 0;
}
