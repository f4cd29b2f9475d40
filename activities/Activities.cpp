/*
 * Keeps the care activities as one constant table in play order and derives from it what the
 * scenes ask about that order. ActivityLayer holds a reference to its row and hands it back to the
 * neighbour functions to learn where back and next lead. These functions recognise a row by its
 * address, so a copy of a row counts as unknown. The build's own list of names is compared with
 * the table while compiling, so a missing or misplaced row stops the build.
 */
#include "activities/Activities.h"

#include <algorithm>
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

// Fields a row leaves out take the defaults of the structs: GamePlaySceneEating names no endSound
// or menuZ, so it gets an empty sound and a menu at z 6. The designators must follow the order in
// which the structs declare the fields.
constexpr Activity kActivities[] = {
    {.name = "GamePlaySceneHurtMaking",
     .createScene = &GamePlaySceneHurtMaking::createScene,
     .startSound = "sounds/hurtMakingstart.mp3",
     .endSound = "sounds/hurtmakingat-last.mp3",
     // Two hint hands of its own, one per lower part of the hut.
     .frame = {.backPosition = {442, 60}, .soundPosition = {542, 60}, .nextPosition = {883, 60},
               .hintPosition = {214, 316}, .hintZ = 7, .hintHand = false}},
    {.name = "GamePlaySceneHorseRoomCleaning",
     .createScene = &GamePlaySceneHorseRoomCleaning::createScene,
     .startSound = "sounds/roomcleaningstart.mp3",
     .endSound = "sounds/roomexpressions.mp3",
     .frame = {.backPosition = {80, 505}, .soundPosition = {150, 505}, .nextPosition = {850, 505},
               .hintPosition = {0, 0}, .hintZ = 3}},
    {.name = "GamePlaySceneHorseRiding",
     .createScene = &GamePlaySceneHorseRiding::createScene,
     .startSound = "sounds/ridingstr.mp3",
     .endSound = "sounds/ridingat-last.mp3",
     .frame = {.backPosition = {700, 40}, .soundPosition = {780, 40}, .nextPosition = {880, 40}, .menuZ = 1,
               .hintPosition = {268, 529}, .hintZ = 3}},
    {.name = "GamePlaySceneEating",
     .createScene = &GamePlaySceneEating::createScene,
     .startSound = "sounds/eatingstart.mp3",
     .frame = {.backPosition = {49.5f, 507}, .soundPosition = {130, 507}, .nextPosition = {220, 507},
               .hintPosition = {660, 440}, .hintZ = 8}},
    {.name = "GamePlaySceneSpa",
     .createScene = &GamePlaySceneSpa::createScene,
     .startSound = "sounds/spastart.mp3",
     .endSound = "sounds/spaat-last.mp3",
     .frame = {.backPosition = {700, 525}, .soundPosition = {770, 525}, .nextPosition = {850, 525},
               .hintPosition = {520, 320}, .hintZ = 7}},
    {.name = "GamePlaySceneHorseTreatment",
     .createScene = &GamePlaySceneHorseTreatment::createScene,
     .startSound = "sounds/treatmentstart.mp3",
     .endSound = "sounds/treatmentat-last.mp3",
     .frameStartsSound = false,
     .frame = {.backPosition = {670, 40}, .soundPosition = {780, 40}, .nextPosition = {880, 40},
               .hintPosition = {594, 288}, .hintZ = 6}},
    {.name = "GamePlaySceneHorseDressUp",
     .createScene = &GamePlaySceneHorseDressUp::createScene,
     .startSound = "sounds/dressupstart.mp3",
     .frame = {.backPosition = {60, 525}, .soundPosition = {170, 525}, .nextPosition = {750, 525}, .menuZ = 3,
               .hintPosition = {350, 82}, .hintZ = 3, .hintHand = false, .adDisablesMenu = true}},
};

// Lies outside kActivities, so sceneBefore and sceneAfter find no match for it and give nullptr,
// and its empty start sound keeps the frame silent.
constexpr Activity kNowhere{.name = "", .createScene = nullptr, .startSound = "", .frame = {}};

// True when the rows name, in order, the activities of `list` (names separated by spaces).
consteval bool rowsAre(std::string_view list) {
    std::size_t at = 0;
    for (const Activity& a : kActivities) {
        while (at < list.size() && list[at] == ' ') ++at;
        // For the last name find gives npos, and min turns that into the list's length, so `at`
        // never runs past the end, where substr would throw. With fewer names than rows the next
        // piece is empty and differs from the row's name, which gives false.
        const std::size_t end = std::min(list.find(' ', at), list.size());
        if (list.substr(at, end - at) != a.name) return false;
        at = end;
    }
    // Names left over after the last row fail the check too; trailing spaces do not.
    return list.find_first_not_of(' ', at) == std::string_view::npos;
}

#ifndef HORSECARE_ACTIVITY_LIST
#error "the build hands over the names of activities/activities.tsv as HORSECARE_ACTIVITY_LIST"
#endif
static_assert(rowsAre(HORSECARE_ACTIVITY_LIST),
              "the rows of kActivities must be the activities of activities/activities.tsv, in its order");

}  // namespace

std::span<const Activity> activities() { return kActivities; }

const Activity& activityNamed(std::string_view name) {
    for (const Activity& a : kActivities) {
        if (name == a.name) return a;
    }
    if (eng::Engine* e = eng::Engine::current()) e->log.write(eng::LogLevel::Warning, "game", "no activity named " + std::string(name));
    return kNowhere;
}

SceneFactory sceneBefore(const Activity& a) {
    const auto all = activities();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Index 0 has no row before it, so the selection steps in; GamePlaySceneEating at index 3
        // gets the createScene of row 2, GamePlaySceneHorseRiding.
        if (&all[i] == &a) return i == 0 ? &GamePlaySceneSelection::createScene : all[i - 1].createScene;
    }
    return nullptr;
}

SceneFactory sceneAfter(const Activity& a) {
    const auto all = activities();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // With seven rows, index 6 gives 6 + 1 == 7 and leads to the main menu; all[i + 1] is read
        // only when that row exists.
        if (&all[i] == &a) return i + 1 == all.size() ? &MainMenu::createScene : all[i + 1].createScene;
    }
    // Reached for kNowhere; buildButtonMenu then leaves out the forward button.
    return nullptr;
}

std::string boardOf(std::size_t index) { return "Button" + std::to_string(index + 1); }

bool isLast(const Activity& a) { return !activities().empty() && &activities().back() == &a; }
