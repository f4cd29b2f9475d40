#pragma once
// Shared fixtures of the input, menu and script tests: an engine with a running scene whose
// main layer is "Main", and touch listeners that write what they are told into one journal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"

namespace inputtest {

using Lines = std::vector<std::string>;

// A plain picture of the given size, with no file behind it.
inline std::shared_ptr<eng::Sprite> picture(const std::string& name, int w, int h) {
    return eng::Sprite::withTexture(std::make_shared<eng::Texture>(name, w, h));
}

// A touch listener that answers `claims` on began and records "began:NAME", "moved:NAME",
// "ended:NAME", "cancelled:NAME".
inline std::shared_ptr<eng::TouchListener> recorder(const std::string& name, Lines* out, bool claims = true,
                                                    bool swallows = true) {
    auto l = std::make_shared<eng::TouchListener>();
    l->swallows = swallows;
    l->onBegan = [=](const eng::Touch&) {
        out->push_back("began:" + name);
        return claims;
    };
    l->onMoved = [=](const eng::Touch&) { out->push_back("moved:" + name); };
    l->onEnded = [=](const eng::Touch&) { out->push_back("ended:" + name); };
    l->onCancelled = [=](const eng::Touch&) { out->push_back("cancelled:" + name); };
    return l;
}

inline std::shared_ptr<eng::Scene> sceneWithLayer(const std::string& layerName) {
    auto s = eng::Scene::create();
    auto layer = eng::Node::make<eng::Layer>();
    layer->setName(layerName);
    s->addChild(layer);
    return s;
}

// An engine running a scene with the main layer "Main"; `frames(n)` ticks it n times.
class Running : public ::testing::Test {
protected:
    Running() {
        engine.scenes.setFrameInterval(1.0f / 30.0f);
        scene = sceneWithLayer("Main");
        layer = scene->mainLayer();
        engine.scenes.runFirst(scene);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(engine.scenes.frameInterval());
    }
    eng::InputRouter& input() { return *engine.input; }
    // A named node added to `parent` with the given z.
    std::shared_ptr<eng::Node> child(eng::Node* parent, const std::string& name, int z = 0) {
        auto n = eng::Node::make();
        parent->addChild(n, z, name);
        return n;
    }
    void tap(eng::Vec2 at, int id = 0) {
        input().touchDown(id, at);
        input().touchUp(id, at);
    }

    Lines lines;  // declared first: it outlives the engine and its scenes
    eng::Engine engine;
    std::shared_ptr<eng::Scene> scene;
    eng::Node* layer = nullptr;
};

}  // namespace inputtest
