#pragma once
// Shared fixtures of the engine core tests: a running stage ticked at the game's frame
// interval, and nodes that record their life-cycle calls and draws.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <functional>

#include "engine/actions/Composite.h"
#include "engine/actions/Instant.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace coretest {

// The game's frame interval, as the float it is handed around as.
inline constexpr float kFrame = 0.033333335f;

// Everything a probe saw, in order: "enter:a", "enterDone:a", "exitStart:a", "exit:a", "draw:a".
struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& what, const std::string& who) { lines.push_back(what + ":" + who); }
    void clear() { lines.clear(); }
};

template <class Base>
class Recording : public Base {
public:
    Journal* journal = nullptr;
    eng::DrawState lastState;
    int draws = 0;

    void onEnter() override {
        if (journal) journal->add("enter", this->name());
        Base::onEnter();
    }
    void onEnterTransitionFinished() override {
        if (journal) journal->add("enterDone", this->name());
        Base::onEnterTransitionFinished();
    }
    void onExitTransitionStart() override {
        if (journal) journal->add("exitStart", this->name());
        Base::onExitTransitionStart();
    }
    void onExit() override {
        if (journal) journal->add("exit", this->name());
        Base::onExit();
    }

protected:
    void draw(eng::DrawList&, const eng::Affine&, const eng::DrawState& state) override {
        ++draws;
        lastState = state;
        if (journal) journal->add("draw", this->name());
    }
};

using Probe = Recording<eng::Node>;
using ProbeScene = Recording<eng::Scene>;

inline std::shared_ptr<Probe> probe(const std::string& name, Journal* journal = nullptr) {
    auto p = eng::Node::make<Probe>();
    p->setName(name);
    p->journal = journal;
    return p;
}

inline std::shared_ptr<ProbeScene> probeScene(const std::string& name, Journal* journal = nullptr) {
    auto s = eng::Node::make<ProbeScene>();
    s->setName(name);
    s->journal = journal;
    return s;
}

// An engine with a running scene; `frames(n)` ticks it n times at the game's frame interval.
class Stage : public ::testing::Test {
protected:
    Stage() {
        scene = eng::Scene::create();
        engine.scenes.runFirst(scene);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(kFrame);
    }

    Journal journal;  // outlives the engine, whose teardown still calls the probes' hooks
    eng::Engine engine;
    std::shared_ptr<eng::Scene> scene;
};

// Short builders for the action tests.
template <class T, class... A>
std::shared_ptr<T> mk(A&&... a) {
    return std::make_shared<T>(std::forward<A>(a)...);
}
inline std::shared_ptr<eng::Sequence> seq(std::vector<eng::TimedActionPtr> steps) {
    return mk<eng::Sequence>(std::move(steps));
}
inline std::shared_ptr<eng::CallFunction> call(std::function<void()> fn) {
    return mk<eng::CallFunction>(std::move(fn));
}

}  // namespace coretest
