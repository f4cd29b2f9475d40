/*
 * Builds the scene list once, on the first call, and hands every caller a reference to that same
 * list.
 */
#include "tests/support/SceneCatalog.h"

#include "activities/Activities.h"
#include "scenes/GamePlaySceneSelection.h"
#include "scenes/MainMenu.h"

const std::vector<SceneEntry>& allScenes() {
    static const std::vector<SceneEntry> scenes = [] {
        std::vector<SceneEntry> list = {{"MainMenu", &MainMenu::createScene},
                                        {"GamePlaySceneSelection", &GamePlaySceneSelection::createScene}};
        // Activities keep their own order after the two fixed scenes, so three would give five
        // entries.
        for (const Activity& a : activities()) list.push_back({a.name, a.createScene});
        return list;
    }();
    return scenes;
}
