/*
 * Runs a stable-cleaning game as a chain of steps, with the field step deciding which touches
 * count. Building the room ends by offering the broom; five taps sweep five heaps, and then tools
 * 2, 3 and 4 are dragged over two dirt spots apiece until both are wiped away. Touch handlers and
 * delayed callbacks both move on through advance(), which stores the new step and calls the
 * function that starts it. sweepNumber and tool name the heap or tool in turn. Wiping progress
 * lives in the spots' opacity and in spotClean, so it outlasts letting go of a tool.
 */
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
// The same point as the first entry of cleaningToolPositions, so the broom ends where it began;
// change the two together.
constexpr eng::Vec2 kBroomHome{642, 223};
// The dust flies over the bin, then drops between its back and front while shrinking away.
constexpr eng::Vec2 kOverBin{114, 198};
// The drop is 90 straight down, towards bin pieces 4 and 5, which share the point (108, 84).
constexpr eng::Vec2 kIntoBin{114, 108};
constexpr float kScreenRight = 960;

constexpr const char* kLips = "HorseRoomCleaup/boy/4.png";
constexpr const char* kSmilingLips = "mainMenu/lips/2.png";

using activityTools::flyHome;
using activityTools::hits;
using activityTools::nth;
using activityTools::numbered;
using activityTools::offer;
using activityTools::take;

// The three wiping jobs, by dragged tool: its two dirt spots (in the order they are tested),
// its rubbing sound and where it rests.
struct Job {
    int tool;
    int spots[2];
    const char* rubSound;
    eng::Vec2 home;
};
// Rows follow the tool order from tool 2, because jobOf turns the number into a row: tool 3 gives
// nth(2), the second row. The homes of tools 3 and 4 have the same height as their starting
// points, so they slide in level.
constexpr Job kJobs[3] = {{2, {1, 2}, "sounds/removewater.mp3", {462, 243}},
                          {3, {5, 6}, "sounds/rub-spider-stick.mp3", {834, 111}},
                          {4, {3, 4}, "sounds/floor-brush.mp3", {859, 97}}};
// Takes tools 2 to 4 only: the broom has no job, and tool 1 would index before the first row.
const Job& jobOf(int tool) { return kJobs[nth(tool - 1)]; }
}  // namespace

GamePlaySceneHorseRoomCleaning::GamePlaySceneHorseRoomCleaning() : ActivityLayer(activityNamed("GamePlaySceneHorseRoomCleaning")) {}

std::shared_ptr<eng::Scene> GamePlaySceneHorseRoomCleaning::createScene() {
    return wrapInScene<GamePlaySceneHorseRoomCleaning>();
}

std::shared_ptr<GamePlaySceneHorseRoomCleaning> GamePlaySceneHorseRoomCleaning::create(eng::PhysicsWorld* world) {
    return makeLayer<GamePlaySceneHorseRoomCleaning>(world, [](GamePlaySceneHorseRoomCleaning& layer) {
        layer.horseEyePartPositions = {eng::Vec2{66, 416}, {65.5f, 415}, {71, 418}};
        layer.binPositions = {eng::Vec2{209.3f, 134.7f}, {787, 222}, {750, 64}, {108, 84}, {108, 84}};
        layer.dustHeapPositions = {eng::Vec2{564, 150}, {414, 151}, {493, 111}, {588, 99}, {420, 87}};
        layer.dirtSpotPositions = {eng::Vec2{664, 148}, {388, 130}, {344, 42}, {568, 43}, {886, 374}, {72, 334}};
        // Tools 3 and 4 wait at x = 1200, beyond the right edge at 960, until changeTool brings
        // them in.
        layer.cleaningToolPositions = {eng::Vec2{642, 223}, {462, 243}, {1200, 111}, {1200, 97}};
    });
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

    // Both faces are built on sprites placed above, so the boy and the horse must exist by now.
    boyFace.buildBoyFace(music, boy, "boyFaceParts");
    horseEyes.buildHorseEyes(music, horse, "HorseRoomCleaup/Horseeye/", "horseEyeParts", horseEyePartPositions);
    watchTheFinger({&horseEyes, &boyFace});
}

void GamePlaySceneHorseRoomCleaning::buildRoom() {
    tap = placeSprite(this, "HorseRoomCleaup/tap/1.png", {209, 223}, 3, "tap");
    music.playAnimation(tap, 25, "HorseRoomCleaup/tap/", 0.1f, -1, false);

    auto water = eng::Sprite::create("HorseRoomCleaup/water/1.png");
    water->setPosition(211, 160);
    // The field is a plain pointer; the sprite lives on through the layer that gets it as a child.
    tapWater = water.get();
    addChild(water, 2, "tapWater");
    music.playAnimation(tapWater, 122, "HorseRoomCleaup/water/", 0.1f, -1, false);

    // A resting heap lies at 2. sweep() lifts the flying one to 3, so piece 5, at 4, still covers
    // it as it drops in.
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
        // Opacity doubles as the wiping gauge: wipe() counts it down from this 255.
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
    // Has to follow the loop that fills cleaningTools, since offerSweep uses the broom's sprite at
    // once.
    advance(Step::SweepOffered);
}

void GamePlaySceneHorseRoomCleaning::expressionSounds() {
    runAction(forever(seq({wait(5), call([this] {
                               // The remainder picks one of the files 0 to 5: a draw of 14 gives
                               // 14 % 6 = 2 and plays 2.mp3.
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

bool GamePlaySceneHorseRoomCleaning::sceneTouchBegan(eng::Vec2 at) {
    // From here the step is Sweeping, so more taps on the broom do nothing until the sweep's
    // callback offers it again.
    if (step == Step::SweepOffered && hits(toolSprite(1), at)) advance(Step::Sweeping);
    if ((step == Step::ToolOffered || step == Step::Wiping) && hits(toolSprite(tool), at)) {
        advance(Step::Wiping);
        return true;
    }
    return true;
}

void GamePlaySceneHorseRoomCleaning::sceneTouchMoved(eng::Vec2 at) {
    // When both spots are clean the step has left Wiping, so a finger still moving cannot pull
    // back a tool that is being sent away.
    if (step == Step::Wiping) wipe(at);
}

void GamePlaySceneHorseRoomCleaning::sceneTouchEnded(eng::Vec2) {
    if (step == Step::Wiping) releaseTool();
}

// ---- the boy ----

void GamePlaySceneHorseRoomCleaning::smile(bool on) { boyFace.part(3)->setPicture(on ? kSmilingLips : kLips); }

// ---- the steps ----

void GamePlaySceneHorseRoomCleaning::advance(Step next) {
    // Stored before the call, so the starting function already runs with the new step in force.
    step = next;
    switch (next) {
        case Step::SweepOffered: offerSweep(); break;
        case Step::Sweeping: sweep(); break;
        case Step::ToolOffered: offerTool(); break;
        case Step::Wiping: takeTool(); break;
        case Step::ToolChanging: changeTool(); break;
        case Step::Finished: finish(); break;
    }
}

void GamePlaySceneHorseRoomCleaning::offerSweep() { offer(music, toolSprite(1)); }

// The broom goes to the heap, sweeps it over the bin and into it while the boy smiles.
void GamePlaySceneHorseRoomCleaning::sweep() {
    // The callbacks copy k because sweepNumber moves on while this heap is still in the air. The
    // next sweep is offered after 1.5 seconds, but the heap starts at 0.5, waits 0.6, flies for 1
    // and drops for 0.5, so it lands at 2.6.
    const int k = sweepNumber;
    eng::Sprite* broom = toolSprite(1);
    take(music, broom);
    // Lifts the broom above everything buildRoom places, where 5 is the highest value. It stays
    // there between sweeps, and the last one puts it back.
    if (k == 1) broom->setLocalZ(9);
    broom->runAction(moveTo(0.5, kSweepPositions[nth(k)]));

    std::vector<eng::TimedActionPtr> after{
        wait(0.5), call([this, broom, k] {
            // Ten degrees out and ten back cancel, so repeated sweeps leave the broom with no
            // tilt.
            broom->runAction(seq({rotateBy(0.3, 10), rotateBy(0.3, -10)}));
            eng::Sprite* heap = dustHeaps[nth(k)];
            heap->setLocalZ(3);
            // The 0.6 wait equals the broom's two turns of 0.3, so the heap takes off when the
            // stroke is over.
            heap->runAction(seq({wait(0.6), moveTo(1, kOverBin),
                                 together({moveTo(0.5, kIntoBin), std::make_shared<eng::ScaleTo>(0.5, 0.0f)})}));
            smile(true);
        }),
        wait(1), call([this, broom, k] {
            music.playEffect("sounds/drop-dustbin.mp3", false);
            smile(false);
            if (k < 5) {
                // The broom stays at this heap until the next tap, which must hit it there; only
                // the fifth sweep sends it home.
                sweepNumber = k + 1;
                advance(Step::SweepOffered);
            } else {
                broom->runAction(moveTo(0.5, kBroomHome));
                broom->setLocalZ(5);
            }
        })};
    // The added half second is the time the broom takes to glide home before the first dragged
    // tool is offered.
    if (k == 5) {
        after.push_back(wait(0.5));
        after.push_back(call([this] {
            // The floor is swept: this also ends the running tap's sound.
            music.stopAllEffect();
            music.playEffect("sounds/water-clean.mp3", false);
            explosion->restart();
            advance(Step::ToolOffered);
        }));
    }
    runAction(seq(std::move(after)));
}

void GamePlaySceneHorseRoomCleaning::offerTool() { offer(music, toolSprite(tool)); }

void GamePlaySceneHorseRoomCleaning::takeTool() {
    take(music, toolSprite(tool));
    for (int spot : jobOf(tool).spots) offer(music, spotSprite(spot));
}

// ---- wiping: while the tool's box meets a spot, each move wipes it a little more ----

void GamePlaySceneHorseRoomCleaning::wipe(eng::Vec2 at) {
    const Job& job = jobOf(tool);
    eng::Sprite* held = toolSprite(tool);
    held->setPosition(at);
    // Both spots are tested on one move, so a tool that covers the two wipes them together.
    for (int spot : job.spots) {
        eng::Sprite* dirt = spotSprite(spot);
        if (!activityTools::overlaps(held, dirt)) continue;
        take(music, dirt);
        // A spot takes 236 overlapping moves: 235 bring it from 255 to 20, and the next finds it
        // below 21, clears the rest and marks it clean. A clean spot passes here again without
        // change, and the unsigned opacity cannot wrap below 0.
        if (dirt->opacity() < 21) {
            dirt->setOpacity(0);
            spotClean[nth(spot)] = true;
        } else {
            rubs[nth(tool - 1)].count(music, job.rubSound);
            dirt->setOpacity(static_cast<std::uint8_t>(dirt->opacity() - 1));
        }
    }
    // The two spots may be cleaned in separate drags, since spotClean keeps its values. Tools 2
    // and 3 lead on to another tool, while 4 ends the game.
    if (spotClean[nth(job.spots[0])] && spotClean[nth(job.spots[1])]) advance(tool < 4 ? Step::ToolChanging : Step::Finished);
}

// Let go with work left: the spots stop pulsing and the tool flies home, ready again.
void GamePlaySceneHorseRoomCleaning::releaseTool() {
    // Opacity and spotClean are left alone, so the next drag goes on from where this one stopped.
    for (int spot : jobOf(tool).spots) take(music, spotSprite(spot));
    flyHome(toolSprite(tool), jobOf(tool).home);
    advance(Step::ToolOffered);
}

// A job is done: the tool leaves (the mop to its place, the others off the right edge).
void GamePlaySceneHorseRoomCleaning::sendToolAway() {
    // Silencing comes first, or it would cut off the closing sound started just below.
    music.stopAllEffect();
    if (tool == 4) music.playEffect("sounds/roomcleanat-last.mp3", false);
    eng::Sprite* done = toolSprite(tool);
    // tool must still hold the finished job's number here; changeTool raises it only two seconds
    // later.
    switch (tool) {
        case 2: done->runAction(moveTo(0.3, jobOf(tool).home)); break;
        case 3: done->runAction(moveBy(1, {1200, 0})); break;
        default: {
            // Right by 800, or further when the tool finished so far left that it would still show.
            const float away =
                std::max(800.0f, kScreenRight + done->contentSize().width / 2 + 10 - done->position().x);
            done->runAction(moveBy(1, {away, 0}));
            break;
        }
    }
    smile(true);
}

// The next tool slides in and is offered (the scrub with its sound).
void GamePlaySceneHorseRoomCleaning::changeTool() {
    sendToolAway();
    const int next = tool + 1;
    // The first second lets the old tool leave and the second brings the new one in. The step
    // stays ToolChanging meanwhile, which no touch handler answers.
    runAction(seq({wait(1), call([this, next] {
                       toolSprite(next)->runAction(eng::Eased::elasticInOut(moveTo(1, jobOf(next).home), 0.3));
                   }),
                   wait(1), call([this, next] {
                       smile(false);
                       // offerTool and the touch test both read tool, so it has to change before
                       // advance().
                       tool = next;
                       advance(Step::ToolOffered);
                       if (next == 4) music.playEffect("sounds/floor-dustst.mp3", false);
                   })}));
}

void GamePlaySceneHorseRoomCleaning::finish() {
    sendToolAway();
    // The popup waits out the one-second slide of the last tool. No touch handler answers
    // Finished.
    runAction(seq({wait(1), call([this] {
                       showStarPopup();
                       explosion->restart();
                       smile(false);
                   }),
                   wait(2), call([this] { hideStarPopup(20.0f); })}));
}
