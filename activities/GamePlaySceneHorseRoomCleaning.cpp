#include "activities/GamePlaySceneHorseRoomCleaning.h"

#include <algorithm>
#include <string>
#include <vector>

#include "activities/ActivityTools.h"
#include "app/Placing.h"
#include "app/Steps.h"
#include "engine/content/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"

using namespace steps;

namespace {
// Where tool 1 stands for sweep 1 … 5, and where it rests before and after the sweeping.
constexpr eng::Vec2 kSweepPositions[5] = {{610, 202}, {468, 208}, {529, 169}, {652, 174}, {514, 151}};
constexpr eng::Vec2 kBroomHome{642, 223};
// The dust flies over the bin, then drops between its back and front while shrinking away.
constexpr eng::Vec2 kOverBin{114, 198};
constexpr eng::Vec2 kIntoBin{114, 108};
constexpr float kScreenRight = 960;

constexpr const char* kLips = "HorseRoomCleaup/boy/4.png";
constexpr const char* kSmilingLips = "mainMenu/lips/2.png";

using activityTools::numbered;
using activityTools::nth;
}  // namespace

GamePlaySceneHorseRoomCleaning::GamePlaySceneHorseRoomCleaning() : ActivityLayer(activityNamed("GamePlaySceneHorseRoomCleaning")) {}

std::shared_ptr<eng::Scene> GamePlaySceneHorseRoomCleaning::createScene() {
    return wrapInScene<GamePlaySceneHorseRoomCleaning>();
}

std::shared_ptr<GamePlaySceneHorseRoomCleaning> GamePlaySceneHorseRoomCleaning::create(eng::PhysicsWorld* world) {
    auto layer = eng::Node::make<GamePlaySceneHorseRoomCleaning>();
    layer->horseEyePartPositions = {eng::Vec2{66, 416}, {65.5f, 415}, {71, 418}};
    layer->binPositions = {eng::Vec2{209.3f, 134.7f}, {787, 222}, {750, 64}, {108, 84}, {108, 84}};
    layer->dustHeapPositions = {eng::Vec2{564, 150}, {414, 151}, {493, 111}, {588, 99}, {420, 87}};
    layer->dirtSpotPositions = {eng::Vec2{664, 148}, {388, 130}, {344, 42}, {568, 43}, {886, 374}, {72, 334}};
    layer->cleaningToolPositions = {eng::Vec2{642, 223}, {462, 243}, {1200, 111}, {1200, 97}};
    if (!layer->init(world)) return nullptr;
    return layer;
}

bool GamePlaySceneHorseRoomCleaning::init(eng::PhysicsWorld* physics) {
    if (!openFrame(physics)) return false;
    buildCharacters();
    buildRoom();
    expressionSounds();
    closeFrame();
    return true;
}

void GamePlaySceneHorseRoomCleaning::buildCharacters() {
    backBackground = placeSprite(this, "HorseRoomCleaup/backbg.png", {478.5f, 326.5f}, -3, "backBackground");

    horse = placeSprite(this, "HorseRoomCleaup/Horse.png", {574, 302}, -2, "horse");

    boy = placeSprite(this, "HorseRoomCleaup/boy.png", {627, 145}, -1, "boy");

    // The stable front stands before the boy and the horse, who look out of its opening.
    background = placeSprite(this, "HorseRoomCleaup/bg.png", {480, 320}, 0, "background");

    boyFace.buildBoyFace(music, boy, "boyFaceParts");
    horseEyes.buildHorseEyes(music, horse, "HorseRoomCleaup/Horseeye/", "horseEyeParts", horseEyePartPositions);
    watchTheFinger({&horseEyes, &boyFace});
}

void GamePlaySceneHorseRoomCleaning::buildRoom() {
    tap = placeSprite(this, "HorseRoomCleaup/tap/1.png", {209, 223}, 3, "tap");
    music.playAnimation(tap, 25, "HorseRoomCleaup/tap/", 0.1f, -1, false);

    auto water = eng::Sprite::create("HorseRoomCleaup/water/1.png");
    water->setPosition(211, 160);
    tapWater = water.get();
    addChild(water, 2, "tapWater");
    music.playAnimation(tapWater, 122, "HorseRoomCleaup/water/", 0.1f, -1, false);

    const int binZ[5] = {1, 1, 1, 3, 4};
    for (int i = 1; i <= 5; ++i) {
        bins[nth(i)] = placeSprite(this, numbered("HorseRoomCleaup/Thorki/", i), binPositions[nth(i)], binZ[i - 1],
                                    "bins" + std::to_string(i));
    }

    for (int i = 1; i <= 5; ++i) {
        dustHeaps[nth(i)] = placeSprite(this, numbered("HorseRoomCleaup/DustRemove/", i), dustHeapPositions[nth(i)],
                                         2, "dustHeaps" + std::to_string(i));
    }

    for (int i = 1; i <= 6; ++i) {
        auto spot = eng::Sprite::create(numbered("HorseRoomCleaup/DragRemoveThing/", i));
        spot->setPosition(dirtSpotPositions[nth(i)]);
        spot->setOpacity(255);
        dirtSpots[nth(i)] = spot.get();
        addChild(spot, 1, "dirtSpots" + std::to_string(i));
    }

    for (int i = 1; i <= 4; ++i) {
        cleaningTools[nth(i)] = placeSprite(this, numbered("HorseRoomCleaup/Brush/", i),
                                             cleaningToolPositions[nth(i)], 5, "cleaningTools" + std::to_string(i));
    }
    // The stick's picture is drawn upside down; the scene turns it upright.
    toolSprite(3)->setRotation(180);
    activityTools::offer(music, toolSprite(1));
}

void GamePlaySceneHorseRoomCleaning::expressionSounds() {
    runAction(forever(seq({wait(5), call([this] {
                               const int n = eng::Engine::current()->random.next() % 6;
                               music.playEffect("sounds/expressionSound/" + std::to_string(n) + ".mp3", false);
                           })})));
}

void GamePlaySceneHorseRoomCleaning::onEnterTransitionFinished() {
    ActivityLayer::onEnterTransitionFinished();
    // The running tap; it sounds until the first stop of all effects.
    music.playEffect("sounds/tab-on.mp3", true);
}

// ---- touches ----

std::array<GamePlaySceneHorseRoomCleaning::DragTool, 3> GamePlaySceneHorseRoomCleaning::dragTools() {
    return {DragTool{2, mopLive, mopping, mopMoveCount, {1, 2}, {&dirtClean1, &dirtClean2},
                     "sounds/removewater.mp3", {462, 243}},
            DragTool{3, stickLive, stickDragging, stickMoveCount, {5, 6}, {&dirtClean5, &dirtClean6},
                     "sounds/rub-spider-stick.mp3", {834, 111}},
            DragTool{4, scrubLive, scrubbing, scrubMoveCount, {3, 4}, {&dirtClean3, &dirtClean4},
                     "sounds/floor-brush.mp3", {859, 97}}};
}

bool GamePlaySceneHorseRoomCleaning::sceneTouchBegan(eng::Vec2 at) {
    bool* sweepLive[5] = {&sweepLive1, &sweepLive2, &sweepLive3, &sweepLive4, &sweepLive5};
    for (int k = 1; k <= 5; ++k) {
        if (*sweepLive[k - 1] && activityTools::hits(toolSprite(1), at)) {
            *sweepLive[k - 1] = false;
            sweep(k);
        }
    }
    for (auto& t : dragTools()) {
        if (t.live && activityTools::hits(toolSprite(t.tool), at)) {
            grab(t);
            return true;
        }
    }
    return true;
}

void GamePlaySceneHorseRoomCleaning::sceneTouchMoved(eng::Vec2 at) {
    for (auto& t : dragTools()) {
        if (t.dragging) drag(t, at);
    }
}

void GamePlaySceneHorseRoomCleaning::sceneTouchEnded(eng::Vec2) {
    for (auto& t : dragTools()) {
        if (t.dragging) release(t);
    }
}

// ---- the boy ----

void GamePlaySceneHorseRoomCleaning::smile(bool on) { boyFace.part(3)->setPicture(on ? kSmilingLips : kLips); }

// ---- sweeping: tool 1, five taps ----

void GamePlaySceneHorseRoomCleaning::sweep(int k) {
    eng::Sprite* broom = toolSprite(1);
    activityTools::take(music, broom);
    if (k == 1) broom->setLocalZ(9);
    broom->runAction(moveTo(0.5, kSweepPositions[k - 1]));

    std::vector<eng::TimedActionPtr> after{
        wait(0.5), call([this, broom, k] {
            broom->runAction(seq({rotateBy(0.3, 10), rotateBy(0.3, -10)}));
            eng::Sprite* heap = dustHeaps[nth(k)];
            heap->setLocalZ(3);
            heap->runAction(seq({wait(0.6), moveTo(1, kOverBin),
                                 together({moveTo(0.5, kIntoBin), std::make_shared<eng::ScaleTo>(0.5, 0.0f)})}));
            smile(true);
        }),
        wait(1), call([this, broom, k] {
            music.playEffect("sounds/drop-dustbin.mp3", false);
            smile(false);
            if (k < 5) {
                bool* next[4] = {&sweepLive2, &sweepLive3, &sweepLive4, &sweepLive5};
                *next[k - 1] = true;
                activityTools::offer(music, broom);
            } else {
                broom->runAction(moveTo(0.5, kBroomHome));
                broom->setLocalZ(5);
            }
        })};
    if (k == 5) {
        after.push_back(wait(0.5));
        after.push_back(call([this] {
            // The floor is swept: this also ends the running tap's sound.
            music.stopAllEffect();
            music.playEffect("sounds/water-clean.mp3", false);
            explosion->restart();
            activityTools::offer(music, toolSprite(2));
            mopLive = true;
        }));
    }
    runAction(seq(std::move(after)));
}

// ---- dragging: tools 2, 3 and 4 ----

void GamePlaySceneHorseRoomCleaning::grab(DragTool& t) {
    activityTools::take(music, toolSprite(t.tool));
    for (int spot : t.spots) activityTools::offer(music, spotSprite(spot));
    t.dragging = true;
}

void GamePlaySceneHorseRoomCleaning::drag(DragTool& t, eng::Vec2 at) {
    eng::Sprite* tool = toolSprite(t.tool);
    tool->setPosition(at);
    for (int i = 0; i < 2; ++i) {
        eng::Sprite* spot = spotSprite(t.spots[i]);
        if (!activityTools::overlaps(tool, spot)) continue;
        music.reSetNode(spot);
        if (spot->opacity() < 21) {
            spot->setOpacity(0);
            *t.clean[i] = true;
        } else {
            ++t.moveCount;
            if (t.moveCount % 40 == 0) music.playEffect(t.rubSound, false);
            spot->setOpacity(static_cast<std::uint8_t>(spot->opacity() - 1));
        }
    }
    if (*t.clean[0] && *t.clean[1]) jobDone(t);
}

void GamePlaySceneHorseRoomCleaning::jobDone(DragTool& t) {
    music.stopAllEffect();
    if (t.tool == 4) music.playEffect("sounds/roomcleanat-last.mp3", false);
    t.live = false;
    t.dragging = false;
    eng::Sprite* tool = toolSprite(t.tool);
    switch (t.tool) {
        case 2: tool->runAction(moveTo(0.3, t.home)); break;
        case 3: tool->runAction(moveBy(1, {1200, 0})); break;
        default: {
            // Right by 800, or further when the tool finished so far left that it would still show.
            const float away =
                std::max(800.0f, kScreenRight + tool->contentSize().width / 2 + 10 - tool->position().x);
            tool->runAction(moveBy(1, {away, 0}));
            break;
        }
    }
    smile(true);

    switch (t.tool) {
        case 2:
            runAction(seq({wait(1), call([this] {
                               toolSprite(3)->runAction(eng::Eased::elasticInOut(moveTo(1, {834, 111}), 0.3));
                           }),
                           wait(1), call([this] {
                               smile(false);
                               activityTools::offer(music, toolSprite(3));
                               stickLive = true;
                           })}));
            break;
        case 3:
            runAction(seq({wait(1), call([this] {
                               toolSprite(4)->runAction(eng::Eased::elasticInOut(moveTo(1, {859, 97}), 0.3));
                           }),
                           wait(1), call([this] {
                               smile(false);
                               activityTools::offer(music, toolSprite(4));
                               scrubLive = true;
                               music.playEffect("sounds/floor-dustst.mp3", false);
                           })}));
            break;
        default:
            runAction(seq({wait(1), call([this] {
                               showStarPopup();
                               explosion->restart();
                               smile(false);
                           }),
                           wait(2), call([this] { hideStarPopup(20.0f); })}));
            break;
    }
}

void GamePlaySceneHorseRoomCleaning::release(DragTool& t) {
    t.dragging = false;
    for (int spot : t.spots) music.reSetNode(spotSprite(spot));
    eng::Sprite* tool = toolSprite(t.tool);
    activityTools::flyHome(tool, t.home);
    activityTools::offer(music, tool);
}
