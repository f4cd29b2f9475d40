#pragma once
#include <cstddef>
#include <span>
#include <string>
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
    // True: the ad overlay disables the button menu while it is up.
    bool adDisablesMenu = false;
};

// One care activity: everything outside its own scene files that knows of it.
struct Activity {
    const char* name;            // the layer's class and node name
    SceneFactory createScene;
    const char* startSound;
    const char* endSound = "";   // empty: the scene plays its own end sounds
    // False: the scene plays the start sound amid its own content, not the frame at its close.
    bool frameStartsSound = true;
    ActivityFrameValues frame;
};

// Every activity in play order, as activities/activities.tsv lists them (the build checks that
// the rows agree): the selection's boards, the back/next chain and the home of the last one all
// follow it.
[[nodiscard]] std::span<const Activity> activities();

// The row named `name`; an unknown name logs once and gives an empty row leading nowhere.
[[nodiscard]] const Activity& activityNamed(std::string_view name);

// The selection layout's button that opens the activity at `index` of the table ("Button1" for
// the first); the pack build gives each row its board by the same rule.
[[nodiscard]] std::string boardOf(std::size_t index);

// True for the last row, whose forward button leads home instead of to a next activity.
[[nodiscard]] bool isLast(const Activity& a);

// Where back and next lead from `a`: the neighbouring rows; before the first comes the
// selection, after the last the main menu.
[[nodiscard]] SceneFactory sceneBefore(const Activity& a);
[[nodiscard]] SceneFactory sceneAfter(const Activity& a);
