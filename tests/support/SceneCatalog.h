#pragma once
#include <vector>

#include "app/SceneFrame.h"

// Every scene the game has, in the order a child meets them (benchmarks and tests go through all).
struct SceneEntry {
    const char* name;  // the name of the scene's main layer
    SceneFactory make;
};
[[nodiscard]] const std::vector<SceneEntry>& allScenes();
