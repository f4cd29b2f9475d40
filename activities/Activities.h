#pragma once
#include <span>
#include <string_view>

#include "app/SceneFrame.h"
#include "engine/core/Vec2.h"

// The values in which the activity scenes' frames differ.
struct ActivityFrameValues {
    eng::Vec2 backPosition;
    eng::Vec2 soundPosition;
    eng::Vec2 nextPosition;
    int menuZ = 6;
    eng::Vec2 hintPosition;
    int hintZ = 3;
    // False: the frame makes no hint hand (the scene makes its own, or none).
    bool hintHand = true;
    // The forward button's picture and node name; the last activity's leads home.
    const char* forwardPicture = "next.png";
    const char* forwardName = "nextButton";
    // True: the ad overlay disables the button menu while it is up.
    bool adDisablesMenu = false;
};

// One care activity: everything outside its own scene files that knows of it.
struct Activity {
    const char* name;            // the layer's class and node name
    SceneFactory createScene;
    const char* board;           // the selection layout's button that opens it
    const char* startSound;
    const char* endSound = "";   // empty: the scene plays its own end sounds
    // False: the scene plays the start sound amid its own content, not the frame at its close.
    bool frameStartsSound = true;
    ActivityFrameValues frame;
};

// Every activity in play order: the selection's boards, the back/next chain and the home of
// the last one all follow it.
[[nodiscard]] std::span<const Activity> activities();

// The row named `name`; an unknown name logs once and gives an empty row leading nowhere.
[[nodiscard]] const Activity& activityNamed(std::string_view name);

// Where back and next lead from `a`: the neighbouring rows; before the first comes the
// selection, after the last the main menu.
[[nodiscard]] SceneFactory sceneBefore(const Activity& a);
[[nodiscard]] SceneFactory sceneAfter(const Activity& a);
