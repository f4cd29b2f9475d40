#pragma once
#include "engine/core/Engine.h"

// The engine the game runs in. Valid from the application's start to its end, on the main
// thread: scenes, their actions and listeners, the music and the menus all run inside it.
[[nodiscard]] inline eng::Engine& engine() { return *eng::Engine::current(); }
