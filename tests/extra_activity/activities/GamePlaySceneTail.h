#pragma once
#include <memory>

#include "activities/ActivityLayer.h"

// A small eighth activity, grooming the tail, added the way docs/ARCHITECTURE.md "Adding an
// activity" tells: its own files, a line in the list of activities and a row in the table.
// It shows the spa's wash place and its frame; nothing in it ends.
class GamePlaySceneTail : public ActivityLayer {
public:
    GamePlaySceneTail();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneTail> create(eng::PhysicsWorld* world);
    bool init(eng::PhysicsWorld* world);

    eng::Sprite* background = nullptr;
};
