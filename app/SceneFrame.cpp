/*
 * Holds the steps scenes share: button presses, leaving, the touch sparkle and the edge box. It
 * keeps no state; callers pass in their own layer, music and sparkle.
 */
#include "app/SceneFrame.h"

#include "app/Music.h"
#include "engine/content/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/PhysicsWorld.h"
#include "engine/input/InputRouter.h"

namespace sceneFrame {

void buttonPressed(eng::Node* layer, Music& music) {
    layer->stopAllActions();
    // Must come before the selection sound, which it would otherwise cut off.
    music.stopAllEffect();
    music.playEffect("sounds/selection.mp3", false);
}

void leaveFor(Music& music, SceneFactory target) {
    if (!target) return;
    eng::Engine::current()->input->removeAllListeners();
    music.runWithInterScene(target());
}

eng::ParticleSystem* addTouchSparkle(eng::Node* layer) {
    auto sparkle = eng::ParticleSystem::create("particles/tinyExp.plist");
    sparkle->setPosition(480, 320);
    sparkle->stop();
    eng::ParticleSystem* kept = sparkle.get();
    layer->addChild(sparkle, 6, "tinyExplosion");
    return kept;
}

void sparkleDown(eng::ParticleSystem* sparkle, eng::Vec2 at) {
    if (!sparkle) return;
    // Moved before the restart, so the new burst starts at the finger and not at the last touch.
    sparkle->setPosition(at);
    sparkle->restart();
}

void sparkleMove(eng::ParticleSystem* sparkle, eng::Vec2 at) {
    if (sparkle) sparkle->setPosition(at);
}

void sparkleUp(eng::ParticleSystem* sparkle) {
    if (sparkle) sparkle->stop();
}

// The centred anchor makes node and physics box cover the same area: 960 by 640 puts the node at
// (480, 320). With a null world only the node is added.
eng::Node* addEdgeBox(eng::Node* layer, eng::PhysicsWorld* world, eng::Size size) {
    auto box = eng::Node::make();
    box->setAnchor({0.5f, 0.5f});
    box->setContentSize(size);
    box->setPosition(size.width / 2, size.height / 2);
    layer->addChild(box, 0, "edgeBox");
    if (world) world->addEdgeBox({0, 0, size.width, size.height}, {}, 3);
    return box.get();
}

eng::Node* addEdgeBox(eng::Node* layer, eng::PhysicsWorld* world) {
    return addEdgeBox(layer, world, eng::Engine::current()->scenes.visibleSize());
}

}  // namespace sceneFrame
