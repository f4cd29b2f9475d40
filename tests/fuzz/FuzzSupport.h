#pragma once
// Shared by the fuzz targets: a fresh, quiet engine per input (nothing one input leaves behind,
// such as the log's record of problems already written, carries over to the next).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

namespace fuzz {

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// An engine running an empty scene with one layer, its log kept off stderr.
struct Stage {
    eng::Engine engine;
    std::shared_ptr<eng::Scene> scene = eng::Scene::create();
    eng::Node* layer = nullptr;

    Stage() {
        engine.log.setLevel(static_cast<eng::LogLevel>(static_cast<int>(eng::LogLevel::Error) + 1));
        engine.scenes.setFrameInterval(1.0f / 30.0f);
        auto l = eng::Node::make<eng::Layer>();
        l->setName("Main");
        layer = l.get();
        scene->addChild(l);
        engine.scenes.runFirst(scene);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(engine.scenes.frameInterval());
    }
};

// A broken promise of the code under test: report it the way the fuzzer notices.
#define FUZZ_CHECK(cond)                                                                  \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                 \
        }                                                                                 \
    } while (0)

}  // namespace fuzz
