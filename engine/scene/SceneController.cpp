#include "engine/scene/SceneController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/render/DrawList.h"
#include "engine/util/Trace.h"

namespace eng {

namespace {
std::string sceneName(const Node* scene) {
    if (!scene) return {};
    if (const auto* s = dynamic_cast<const Scene*>(scene)) {
        if (const Node* layer = s->mainLayer()) return layer->name();
    }
    return scene->name();
}
}  // namespace

SceneController::SceneController() = default;

SceneController::~SceneController() { shutdown(); }

void SceneController::shutdown() {
    // Leave scenes in order so that their exit hooks run while the controller still exists.
    NodePtr in = std::move(incoming_);
    NodePtr run = std::move(running_);
    if (in && in->isRunning()) in->onExit();
    if (run && run->isRunning()) run->onExit();
    // Stopped actions and timers drop what their callbacks hold, so the scenes can go.
    if (in) in->cleanup();
    if (run) run->cleanup();
    releasing_.reset();
}

void SceneController::runFirst(NodePtr scene) {
    if (!scene) return;
    if (running_) {
        replace(std::move(scene));
        return;
    }
    running_ = std::move(scene);
    if (trace_) trace_->emit("sceneChange", {{"phase", "begin"}, {"scene", sceneName(running_.get())}, {"fade", 0}});
    running_->onEnter();
    running_->onEnterTransitionFinished();
    if (trace_) trace_->emit("sceneChange", {{"phase", "end"}, {"scene", sceneName(running_.get())}});
}

void SceneController::replace(NodePtr scene) {
    if (!scene) return;
    if (incoming_) finishTransition();
    NodePtr old = std::move(running_);
    running_ = std::move(scene);
    if (trace_) trace_->emit("sceneChange", {{"phase", "begin"}, {"scene", sceneName(running_.get())}, {"fade", 0}});
    if (old) {
        old->onExitTransitionStart();
        old->onExit();
        // Stopped actions and timers drop what their callbacks hold, so the scene can go.
        old->cleanup();
        releasing_ = std::move(old);
    }
    running_->onEnter();
    running_->onEnterTransitionFinished();
    if (trace_) trace_->emit("sceneChange", {{"phase", "end"}, {"scene", sceneName(running_.get())}});
}

void SceneController::replaceWithFade(NodePtr scene, float duration, Color3 color) {
    if (!scene) return;
    if (!running_ || duration <= 0) {
        running_ ? replace(std::move(scene)) : runFirst(std::move(scene));
        return;
    }
    // A fade asked for while another runs: the first one ends now and the new one begins.
    if (incoming_) finishTransition();
    incoming_ = std::move(scene);
    fadeDuration_ = duration;
    fadeElapsed_ = 0;
    fadeColor_ = color;
    if (trace_) trace_->emit("sceneChange", {{"phase", "begin"}, {"scene", sceneName(incoming_.get())}, {"fade", duration}});
    running_->onExitTransitionStart();
    incoming_->onEnter();
}

void SceneController::finishTransition() {
    NodePtr old = std::move(running_);
    running_ = std::move(incoming_);
    incoming_.reset();
    if (old) {
        old->onExit();
        old->cleanup();
        releasing_ = std::move(old);
    }
    running_->onEnterTransitionFinished();
    if (trace_) trace_->emit("sceneChange", {{"phase", "end"}, {"scene", sceneName(running_.get())}});
}

void SceneController::tick(float dt) {
    if (!loopRunning_ || ended_) return;
    time_ += dt;
    ++frames_;
    // Keep both scenes alive through their own callbacks this frame.
    const NodePtr a = running_;
    const NodePtr b = incoming_;
    if (a) a->advanceTree(dt);
    if (b && b == incoming_) b->advanceTree(dt);
    // A fade asked for during this frame counts from the next one, so it lasts its full time.
    if (incoming_ && incoming_ == b) {
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fadeDuration_ - 1e-6f) finishTransition();
    }
    if (afterTick_) afterTick_();
    // The scene that left is released at the end of the frame in which it left.
    releasing_.reset();
}

double SceneController::quietFor() const {
    // A fade changes every frame; a hook after each tick wants every one.
    if (incoming_ || afterTick_) return 0.0;
    if (!running_) return std::numeric_limits<double>::infinity();
    // The design area fills the view: a design unit is that many of the view's pixels.
    const double pixels = std::max(viewSize_.width / std::max(designSize_.width, 1.0f),
                                   viewSize_.height / std::max(designSize_.height, 1.0f));
    return running_->quietFor(pixels > 0 ? pixels : Sight::kEveryChange);
}

void SceneController::passQuiet(double seconds) {
    if (!loopRunning_ || ended_ || !(seconds > 0)) return;
    time_ += seconds;
    const NodePtr a = running_;
    if (!a) return;
    // In steps of at most a second, so that repeated actions (which catch up a bounded number
    // of cycles a step) keep their phase over a long sleep.
    constexpr double kLongestStep = 1.0;
    const auto steps = static_cast<long long>(std::ceil(seconds / kLongestStep));
    for (long long i = 0; i < steps; ++i) a->advanceTree(seconds / static_cast<double>(steps));
}

void SceneController::draw(DrawList& out) const {
    const bool secondHalf = incoming_ && fadeElapsed_ >= fadeDuration_ / 2;
    Node* shown = secondHalf ? incoming_.get() : running_.get();
    if (shown) shown->visit(out, Affine::identity(), DrawState{});
    if (!incoming_ || fadeDuration_ <= 0) return;
    const float half = fadeDuration_ / 2;
    const float k = secondHalf ? 1.0f - (fadeElapsed_ - half) / half : fadeElapsed_ / half;
    const auto alpha = static_cast<std::uint8_t>(std::clamp(k, 0.0f, 1.0f) * 255.0f);
    const Color4 c{static_cast<std::uint8_t>(fadeColor_.r * alpha / 255), static_cast<std::uint8_t>(fadeColor_.g * alpha / 255),
                   static_cast<std::uint8_t>(fadeColor_.b * alpha / 255), alpha};
    const float w = designSize_.width, h = designSize_.height;
    const Vertex v[4] = {{0, 0, 0, 0, c}, {w, 0, 1, 0, c}, {0, h, 0, 1, c}, {w, h, 1, 1, c}};
    out.addQuad(0, BlendMode::Alpha, v);
}

Vec2 SceneController::viewToDesign(Vec2 view) const {
    const float sx = viewSize_.width > 0 ? designSize_.width / viewSize_.width : 1.0f;
    const float sy = viewSize_.height > 0 ? designSize_.height / viewSize_.height : 1.0f;
    return {view.x * sx, (viewSize_.height - view.y) * sy};
}

void SceneController::end(int status) {
    if (ended_) return;
    ended_ = true;
    exitStatus_ = status;
    if (trace_) trace_->emit("end", {{"status", status}});
}

}  // namespace eng
