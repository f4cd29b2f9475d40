#pragma once
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Vec2.h"

class Music;
namespace eng {
class Node;
class ParticleSystem;
class PhysicsWorld;
struct Size;
}  // namespace eng

// Makes a whole scene, ready to run (every scene class's static createScene).
using SceneFactory = std::shared_ptr<eng::Scene> (*)();

// What every scene of the game does alike: leaving for another scene, the sparkle under the
// finger, and the physics edge box. (Watching eyes: app/WatchingFace.h.)
namespace sceneFrame {

// Every press of a scene's menu button begins alike: the layer's pending steps end, every
// effect stops and the selection sound plays.
void buttonPressed(eng::Node* layer, Music& music);

// Leaves for the scene `target` makes: every listener is removed first, because making the new
// scene registers its own; then the new scene fades in over 0.5 s. A null target does nothing.
void leaveFor(Music& music, SceneFactory target);

// The sparkle that follows the finger: "particles/tinyExp.plist" at the centre, z 6, stopped.
[[nodiscard]] eng::ParticleSystem* addTouchSparkle(eng::Node* layer);
// Down: the sparkle jumps to the finger and restarts; move: it follows; up: it stops.
void sparkleDown(eng::ParticleSystem* sparkle, eng::Vec2 at);
void sparkleMove(eng::ParticleSystem* sparkle, eng::Vec2 at);
void sparkleUp(eng::ParticleSystem* sparkle);

// An empty node named "edgeBox" of `size`, placed at half that size, standing for a static
// edge box (default material, border 3) of the world; nothing ever moves into it.
eng::Node* addEdgeBox(eng::Node* layer, eng::PhysicsWorld* world, eng::Size size);
// The same box of the visible size, as the selection and every activity with a world have.
eng::Node* addEdgeBox(eng::Node* layer, eng::PhysicsWorld* world);

}  // namespace sceneFrame
