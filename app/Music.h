#pragma once
#include <memory>
#include <string>

#include "app/Settings.h"
#include "engine/core/Node.h"
#include "engine/core/Vec2.h"

namespace eng {
class MenuImageItem;
class MenuItem;
}  // namespace eng

// The service every scene owns by value: the stored sound flag, music and effects, the sound
// button and its toggle, scene changes, and the animation helpers scenes use on their nodes.
class Music {
public:
    Music();
    ~Music();

    // ---- sound ----
    void playbackGroundMusic(const std::string& path);
    // Effects sound whatever the music flag says, at the volume the parents' corner gives
    // spoken lines or other sounds (full unless a grown-up turned it down; app/Volumes.h). A
    // spoken line (app/SpokenLines.h) plays as speech, which the music steps back for.
    int playEffect(const std::string& path, bool loop = false);
    void stopAllEffect();

    // ---- the sound button ----
    // A new item showing the current state; not added anywhere and not stored.
    [[nodiscard]] std::shared_ptr<eng::MenuImageItem> getSoundButton(eng::Vec2 position);
    void menuSoundCallback(eng::Node* sender);
    void toggleSound();
    // The music's volume step from the parents' corner: 0 switches it off as the sound button
    // does, any other switches it on at that volume (starting the track if it was off).
    void setMusicStep(int step);

    // ---- scene changes: a fade of 0.5 s through black ----
    void runWithInterScene(eng::NodePtr scene);
    void runScene(eng::NodePtr scene);

    // ---- animation helpers ----
    // Pulses forever: bounce easing over [wait t; scale to s1 in t; wait t; scale to s2 in t].
    void scaleUpDown(eng::Node* node, float t, float s1, float s2);
    // Bobs forever: exponential easing over [move by (dx, dy) in t; move back in t].
    void shakeNodeEase(eng::Node* node, float dx, float dy, float t);
    // Blinks forever: [fade in 0.05 s; wait t; fade out 0.05 s; wait 5 s].
    void eyeBlink(eng::Node* node, float t);
    // Stops the node and gives it back its normal size and colour.
    void reSetNode(eng::Node* node);
    // Plays the pictures "<prefix><n>.png": forwards 1..count-1, backwards count-1..0.
    void playAnimation(eng::Node* node, int count, const std::string& prefix, float delay, int times, bool reverse);
    // Puts a pupil at an offset from its rest position towards the target (in scene coordinates):
    // along the line from the eye (the rest position in the scene) to the target, less than r
    // units long, growing smoothly with the target's distance; zero on the eye itself.
    void iMover(float r, eng::Node* node, eng::Vec2 rest, eng::Vec2 target);

    bool soundOn = false;
    eng::MenuImageItem* soundItem = nullptr;
    Settings settings;
};
