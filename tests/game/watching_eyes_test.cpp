// Every character with watching eyes, in its real scene on the asset pack, touched through the
// input router as a finger would (whether buttons let a touch through is the scripts' concern): the pupil turns towards the finger, never further than r from
// its rest position, more the further the finger is, and not at all when the finger is on the eye.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "activities/GamePlaySceneHorseDressUp.h"
#include "activities/GamePlaySceneHorseRiding.h"
#include "activities/GamePlaySceneHorseRoomCleaning.h"
#include "activities/GamePlaySceneHorseTreatment.h"
#include "activities/GamePlaySceneSpa.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/InputRouter.h"
#include "engine/ui/Menu.h"
#include "pack_scene_fixture.h"
#include "scenes/MainMenu.h"

namespace {

constexpr float kR = 2.0f;  // what every scene passes

struct Character {
    const char* name;
    std::shared_ptr<eng::Scene> (*make)();
    const char* pupil;
    bool backOnRelease;  // dress-up keeps the pupils where they looked until the next touch
};

void PrintTo(const Character& c, std::ostream* os) { *os << c.name; }

const Character kCharacters[] = {
    {"menu horse", &MainMenu::createScene, "horseEyes2", true},
    {"menu boy", &MainMenu::createScene, "boyParts2", true},
    {"stable horse", &GamePlaySceneHorseRoomCleaning::createScene, "horseEyeParts2", true},
    {"stable boy", &GamePlaySceneHorseRoomCleaning::createScene, "boyFaceParts2", true},
    {"riding horse", &GamePlaySceneHorseRiding::createScene, "horseEyes2", true},
    {"riding boy", &GamePlaySceneHorseRiding::createScene, "boyParts2", true},
    {"treatment horse", &GamePlaySceneHorseTreatment::createScene, "horseEyes2", true},
    {"spa horse", &GamePlaySceneSpa::createScene, "horseEyes2", true},
    {"spa boy", &GamePlaySceneSpa::createScene, "boyParts2", true},
    {"dress-up horse", &GamePlaySceneHorseDressUp::createScene, "horseEyeParts2", false},
    {"dress-up boy", &GamePlaySceneHorseDressUp::createScene, "boyFaceParts2", false},
};

struct WatchingEyes : ::testing::TestWithParam<Character> {
    eng::Engine engine;
    std::shared_ptr<eng::Scene> scene;
    eng::Node* pupil = nullptr;
    eng::Vec2 rest;
    eng::Vec2 eye;  // the rest position in the scene

    void SetUp() override {
        if (!useGameSetupOnPack(engine, "levelUp.csb.json")) GTEST_SKIP() << "no asset pack";
        scene = GetParam().make();
        engine.scenes.runFirst(scene);
        for (int i = 0; i < 90; ++i) engine.tick(1.0f / 30.0f);  // past every scene's arrival
        // Buttons take the touches that begin on them (and a next button would leave the scene):
        // with the menus off, every probe reaches the scene.
        disableMenus(*scene);
        pupil = scene->findDescendant(GetParam().pupil);
        ASSERT_NE(pupil, nullptr);
        ASSERT_NE(pupil->parent(), nullptr);
        rest = pupil->position();
        eye = pupil->parent()->convertToWorld(rest);
    }

    static void disableMenus(eng::Node& node) {
        if (auto* menu = dynamic_cast<eng::Menu*>(&node)) menu->setEnabled(false);
        for (const auto& child : node.children()) disableMenus(*child);
    }

    // The pupil's offset from rest while a finger is down at `at`; the finger then lifts.
    eng::Vec2 lookAt(eng::Vec2 at) {
        pupil->setPosition(rest);
        engine.input->touchDown(0, at);
        const eng::Vec2 offset = pupil->position() - rest;
        engine.input->touchUp(0, at);
        if (GetParam().backOnRelease) {
            EXPECT_EQ(pupil->position(), rest) << "after the lift";
        }
        return offset;
    }
};

TEST_P(WatchingEyes, ThePupilTurnsTowardsTheFingerWithinR) {
    struct Direction {
        const char* name;
        eng::Vec2 unit;
    };
    const Direction directions[] = {{"left", {-1, 0}}, {"right", {1, 0}}, {"above", {0, 1}}, {"below", {0, -1}}};
    for (const auto& d : directions) {
        SCOPED_TRACE(d.name);
        const eng::Vec2 near = lookAt(eye + d.unit * 15.0f);
        const eng::Vec2 far = lookAt(eye + d.unit * 120.0f);
        for (const eng::Vec2 off : {near, far}) {
            const float along = off.x * d.unit.x + off.y * d.unit.y;
            const float across = off.x * d.unit.y - off.y * d.unit.x;
            EXPECT_GT(along, 0.0f) << off.x << "," << off.y;
            EXPECT_NEAR(across, 0.0f, 1e-3f);
            EXPECT_LE(std::hypot(off.x, off.y), kR);
        }
        // Growing with the distance: close to the eye a little, further away nearly all of r.
        EXPECT_LT(std::hypot(near.x, near.y), 0.5f * kR);
        EXPECT_GT(std::hypot(far.x, far.y), 0.8f * kR);
    }
}

TEST_P(WatchingEyes, AFingerOnTheEyeLeavesThePupilAtRest) {
    const eng::Vec2 off = lookAt(eye);
    EXPECT_NEAR(off.x, 0.0f, 1e-4f);
    EXPECT_NEAR(off.y, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(EveryCharacter, WatchingEyes, ::testing::ValuesIn(kCharacters));

}  // namespace
