#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/InputRouter.h"
#include "engine/services/RecordingAudio.h"
#include "platform/files/HeaderImageSource.h"

// Points the engine's files at the generated asset pack; false when the pack lacks `probe`.
inline bool usePack(eng::Engine& engine, const std::string& probe) {
    const std::filesystem::path pack = HORSECARE_BINARY_DIR "/pack";
    if (!std::filesystem::exists(pack / probe)) return false;
    engine.files.setRoot(pack);
    for (const char* dir : {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"})
        engine.files.appendSearchPath(dir);
    return true;
}

// The engine as the game sets it up, on the pack with headless pictures (real sizes); false
// when the pack lacks `probe`.
inline bool useGameSetupOnPack(eng::Engine& engine, const std::string& probe) {
    if (!usePack(engine, probe)) return false;
    engine.setImageSource(std::make_unique<plat::HeaderImageSource>());
    engine.scenes.setFrameInterval(1.0f / 30.0f);
    engine.scenes.setDesignSize({960, 640});
    return true;
}

// One activity scene of the real game, running on the generated asset pack with headless
// pictures (real sizes), driven frame by frame and through its touch handlers.
template <class SceneLayer>
struct PackSceneTest : ::testing::Test {
    static constexpr float kFrame = 1.0f / 30.0f;

    eng::Engine engine;
    std::shared_ptr<eng::Scene> scene;
    SceneLayer* layer = nullptr;

    // Makes and runs the scene; false (the test is skipped) when the pack lacks `probe`.
    bool open(const std::string& probe) {
        if (!useGameSetupOnPack(engine, probe)) {
            skipped = true;
            return false;
        }
        scene = SceneLayer::createScene();
        engine.scenes.runFirst(scene);
        for (const auto& child : scene->children()) {
            if (auto* l = dynamic_cast<SceneLayer*>(child.get())) layer = l;
        }
        return layer != nullptr;
    }
    bool skipped = false;

    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5); ++i) engine.tick(kFrame);
    }
    static eng::Touch at(eng::Vec2 p) {
        eng::Touch t;
        t.location = p;
        t.previous = p;
        t.start = p;
        return t;
    }
    eng::RecordingAudio& audio() { return dynamic_cast<eng::RecordingAudio&>(engine.audio()); }
};

// In SetUp: opens the scene on the pack or skips the test.
#define OPEN_PACK_SCENE(probe)                                                           \
    do {                                                                                 \
        if (!this->open(probe)) {                                                        \
            if (this->skipped) GTEST_SKIP() << "no asset pack at " HORSECARE_BINARY_DIR; \
            FAIL() << "the scene's layer was not made";                                  \
        }                                                                                \
    } while (0)
