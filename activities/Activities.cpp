/*
 * Keeps the play order of the activities in one constant table and answers questions about it: the
 * row for a name, and the scenes on either side of a row. ActivityLayer holds a reference to its
 * row, and the neighbour lookups find that row again by its address, not by its name. They
 * therefore need a reference into this table. A name that isn't found gives an empty row, for
 * which both neighbours are null.
 */
#include "activities/Activities.h"

#include <string>

#include "activities/GamePlaySceneEating.h"
#include "activities/GamePlaySceneHorseDressUp.h"
#include "activities/GamePlaySceneHorseRiding.h"
#include "activities/GamePlaySceneHorseRoomCleaning.h"
#include "activities/GamePlaySceneHorseTreatment.h"
#include "activities/GamePlaySceneHurtMaking.h"
#include "activities/GamePlaySceneSpa.h"
#include "engine/core/Engine.h"
#include "scenes/GamePlaySceneSelection.h"
#include "scenes/MainMenu.h"

namespace {

// Moving a row changes where back and next lead on both sides of it. Fields left out take the
// header's defaults, such as menuZ 6 and a hint hand made by the frame; those given must stay in
// the order the struct declares them.
const Activity kActivities[] = {
    {.name = "GamePlaySceneHurtMaking",
     .createScene = &GamePlaySceneHurtMaking::createScene,
     .board = "Button1",
     .startSound = "sounds/hurtMakingstart.mp3",
     .endSound = "sounds/hurtmakingat-last.mp3",
     // Two hint hands of its own, one per lower part of the hut.
     .frame = {.backPosition = {442, 60}, .soundPosition = {542, 60}, .nextPosition = {883, 60},
               .hintPosition = {214, 316}, .hintZ = 7, .hintHand = false}},
    {.name = "GamePlaySceneHorseRoomCleaning",
     .createScene = &GamePlaySceneHorseRoomCleaning::createScene,
     .board = "Button2",
     .startSound = "sounds/roomcleaningstart.mp3",
     .endSound = "sounds/roomexpressions.mp3",
     .frame = {.backPosition = {80, 505}, .soundPosition = {150, 505}, .nextPosition = {850, 505},
               .hintPosition = {0, 0}, .hintZ = 3}},
    {.name = "GamePlaySceneHorseRiding",
     .createScene = &GamePlaySceneHorseRiding::createScene,
     .board = "Button3",
     .startSound = "sounds/ridingstr.mp3",
     .endSound = "sounds/ridingat-last.mp3",
     .frame = {.backPosition = {700, 40}, .soundPosition = {780, 40}, .nextPosition = {880, 40}, .menuZ = 1,
               .hintPosition = {268, 529}, .hintZ = 3}},
    {.name = "GamePlaySceneEating",
     .createScene = &GamePlaySceneEating::createScene,
     .board = "Button4",
     .startSound = "sounds/eatingstart.mp3",
     .frame = {.backPosition = {49.5f, 507}, .soundPosition = {130, 507}, .nextPosition = {220, 507},
               .hintPosition = {660, 440}, .hintZ = 8}},
    {.name = "GamePlaySceneSpa",
     .createScene = &GamePlaySceneSpa::createScene,
     .board = "Button5",
     .startSound = "sounds/spastart.mp3",
     .endSound = "sounds/spaat-last.mp3",
     .frame = {.backPosition = {700, 525}, .soundPosition = {770, 525}, .nextPosition = {850, 525},
               .hintPosition = {520, 320}, .hintZ = 7}},
    {.name = "GamePlaySceneHorseTreatment",
     .createScene = &GamePlaySceneHorseTreatment::createScene,
     .board = "Button6",
     .startSound = "sounds/treatmentstart.mp3",
     .endSound = "sounds/treatmentat-last.mp3",
     .frameStartsSound = false,
     .frame = {.backPosition = {670, 40}, .soundPosition = {780, 40}, .nextPosition = {880, 40},
               .hintPosition = {594, 288}, .hintZ = 6}},
    {.name = "GamePlaySceneHorseDressUp",
     .createScene = &GamePlaySceneHorseDressUp::createScene,
     .board = "Button7",
     .startSound = "sounds/dressupstart.mp3",
     .frame = {.backPosition = {60, 525}, .soundPosition = {170, 525}, .nextPosition = {750, 525}, .menuZ = 3,
               .hintPosition = {350, 82}, .hintZ = 3, .hintHand = false, .forwardPicture = "home.png",
               .forwardName = "homeButton", .adDisablesMenu = true}},
};

// Its strings are empty, not null, because ActivityLayer reads the first character of startSound.
// It isn't part of kActivities, so the neighbour lookups never find it.
const Activity kNowhere{.name = "", .createScene = nullptr, .board = "", .startSound = "", .frame = {}};

}  // namespace

std::span<const Activity> activities() { return kActivities; }

// The rows are static, so a caller may keep the returned reference. Names are compared by content
// and must match exactly, case included.
const Activity& activityNamed(std::string_view name) {
    for (const Activity& a : kActivities) {
        if (name == a.name) return a;
    }
    // Without a current engine there is no log to write to; the empty row is returned either way.
    if (eng::Engine* e = eng::Engine::current()) e->log.write(eng::LogLevel::Warning, "game", "no activity named " + std::string(name));
    return kNowhere;
}

SceneFactory sceneBefore(const Activity& a) {
    const auto all = activities();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // A copy of a row has another address and ends in the null below. For the horse riding row
        // i is 2, so back leads to row 1, the room cleaning.
        if (&all[i] == &a) return i == 0 ? &GamePlaySceneSelection::createScene : all[i - 1].createScene;
    }
    return nullptr;
}

SceneFactory sceneAfter(const Activity& a) {
    const auto all = activities();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The end is tested before all[i + 1] is read: for the last of the seven rows, i = 6, that
        // index would lie past the table.
        if (&all[i] == &a) return i + 1 == all.size() ? &MainMenu::createScene : all[i + 1].createScene;
    }
    return nullptr;
}
