#pragma once
#include <memory>

#include "engine/core/Scene.h"

// Makes a whole scene, ready to run (every scene class's static createScene).
using SceneFactory = std::shared_ptr<eng::Scene> (*)();
