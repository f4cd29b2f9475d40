/*
 * Runs a spa activity in which seven tools, numbered 1 to 7, are used on a horse in turn.
 * makeReady() stores the current tool and offers it, a touch takes it, and sceneTouchMoved() hands
 * each drag move to that tool's rubbing function. Progress lives in leaf flags, layer opacities
 * and a move count, so it survives letting go. When the work is done, a timed sequence sends the
 * tool away and offers the next one. The touch handlers and the sequences share step and tool, and
 * changes of step go through advance().
 */
#include "activities/GamePlaySceneSpa.h"

#include <algorithm>
#include <string>

#include "activities/ActivityTools.h"
#include "app/CurrentEngine.h"
#include "app/Placing.h"
#include "app/Steps.h"
#include "engine/actions/Transform.h"
#include "engine/content/ParticleSystem.h"
#include "engine/content/Timeline.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"

using namespace steps;
using activityTools::flyHome;
using activityTools::hits;
using activityTools::overlaps;

namespace {
// Per tool k (index k - 1): where the button rests in the tray, the picture it shows while
// held, where a dragged tool flies back to, and the sound when it is first ready.
constexpr eng::Vec2 kTraySlots[7] = {{52, 519}, {46, 383}, {50, 239}, {47, 90}, {140, 483}, {143, 327}, {150, 192}};
// The null entries are tools 3, 5 and 7. Tools 3 and 7 run by themselves and tool 5 leaves
// takeTool() early, so none of them reaches the setPicture call there.
const char* const kWorkingImages[7] = {"Spa/workingSprite/1.png", "Spa/workingSprite/2.png", nullptr,
                                       "Spa/workingSprite/4.png", nullptr, "Spa/workingSprite/6.png", nullptr};
// Tools 3 and 7 have empty entries because they are never dragged and never fly home. Entry 5
// belongs to the separate shower head, which also starts there. The places differ slightly from
// the tray slots: tool 2 first rests at (46, 383) but lands at (49.5, 390).
constexpr eng::Vec2 kReturnPositions[7] = {{42, 518.5f}, {49.5f, 390}, {}, {48, 76}, {133.5f, 487}, {147, 338.5f}, {}};
const char* const kReadySounds[7] = {"sounds/leavesstr.mp3", "sounds/brushrubing.mp3", "sounds/shampostr.mp3",
                                     "sounds/rubbingstr.mp3", nullptr, nullptr, "sounds/cut-hairs.mp3"};

// Together with kDropFalls this makes each drop start as the one before it ends: the first runs
// from 0.3 to 0.8 s, the second from 0.8 to 1.1 s, and the seventh ends at 2.3 + 0.3 = 2.6 s.
// shampooSequence() waits exactly those 2.6 s, so change the three together.
constexpr double kDropWaits[7] = {0.3, 0.8, 1.1, 1.4, 1.7, 2.0, 2.3};
constexpr double kDropFalls[7] = {0.5, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3};

using activityTools::numbered;
std::string buttonImage(int k) { return numbered("Spa/button/", k); }

}  // namespace

GamePlaySceneSpa::GamePlaySceneSpa() : ActivityLayer(activityNamed("GamePlaySceneSpa")) {
    horseEyePositions = {eng::Vec2{73.5f, 448.5f}, {73.5f, 448.5f}, {76.5f, 450.5f}};
    layerPositions = {eng::Vec2{516, 212.5f}, {483, 263}, {486, 240}};
    leafPositions = {eng::Vec2{595, 346}, {533, 330}, {509, 282}, {578, 284}};
    // Each x matches the tool's entry in kTraySlots while y is far higher, so the glide in
    // trayIntro() brings the buttons straight down. A slot moved sideways needs the same change
    // here.
    toolStartPositions = {eng::Vec2{52, 740}, {46, 740}, {50, 740}, {47, 740}, {140, 740}, {143, 740}, {150, 740}};
    dropPositions.fill({488, 455});
}

std::shared_ptr<eng::Scene> GamePlaySceneSpa::createScene() { return wrapInScene<GamePlaySceneSpa>(); }

std::shared_ptr<GamePlaySceneSpa> GamePlaySceneSpa::create(eng::PhysicsWorld* world) {
    return makeLayer<GamePlaySceneSpa>(world);
}

bool GamePlaySceneSpa::init(eng::PhysicsWorld* physics) {
    // A failed frame ends init before anything is placed, and the failure is passed on to the
    // caller.
    if (!openFrame(physics)) return false;

    // The z values fix what covers what: background -3, horse -2, boy -1, the dirt, foam and wet
    // layers 1, leaves 2, tray buttons 6, the bottle, shower head and scissors 8, and the falling
    // drops 9.
    background = placeSprite(this, "Spa/bg.png", {480, 320}, -3, "background");

    horse = placeSprite(this, "Spa/Horse.png", {546, 289}, -2, "horse");
    horseEyes.buildHorseEyes(music, horse, "Spa/Horseeye/", "horseEyes", horseEyePositions);

    auto boySprite = eng::Sprite::create("Spa/boy.png");
    boySprite->setPosition(826, 257.5f);
    boySprite->setScale(0.6003f);
    boy = boySprite.get();
    addChild(boySprite, -1, "boy");
    boyFace.buildBoyFace(music, boy, "boyParts");
    watchTheFinger({&horseEyes, &boyFace});

    // Names, member pointers, positions and picture numbers run in the same order, so entry i must
    // mean the same layer in all of them.
    const char* layerNames[3] = {"dirtLayer", "foamLayer", "wetLayer"};
    eng::Sprite** layers[3] = {&dirtLayer, &foamLayer, &wetLayer};
    for (int i = 0; i < 3; ++i) {
        auto layer = eng::Sprite::create(numbered("Spa/dust/", i + 1));
        layer->setPosition(layerPositions[static_cast<std::size_t>(i)]);
        // Foam and wet begin fully transparent because their opacity is also the record of
        // progress: soapFoam() counts the foam up from 0, and the wet layer appears only when the
        // shower has done its work.
        if (i > 0) layer->setOpacity(0);
        *layers[i] = layer.get();
        addChild(layer, 1, layerNames[i]);
    }

    for (int i = 0; i < 4; ++i) {
        auto leaf = eng::Sprite::create("Spa/leaves.png");
        leaf->setPosition(leafPositions[static_cast<std::size_t>(i)]);
        leaves[static_cast<std::size_t>(i)] = leaf.get();
        addChild(leaf, 2, "leaves" + std::to_string(i + 1));
    }

    for (int k = 1; k <= 7; ++k) {
        auto tool = eng::Sprite::create(buttonImage(k));
        tool->setPosition(toolStartPositions[static_cast<std::size_t>(k - 1)]);
        toolButtons[static_cast<std::size_t>(k - 1)] = tool.get();
        addChild(tool, 6, "toolButtons" + std::to_string(k));
    }

    shampooBottle = placeSprite(this, "Spa/workingSprite/3.png", {-200, 455.5f}, 8, "shampooBottle");

    auto showerHead = eng::Sprite::create("Spa/workingSprite/5.png");
    // A drag sets the sprite's position to the finger, so this anchor decides which point of the
    // shower head the finger holds.
    showerHead->setAnchor({0.75f, 0.85f});
    showerHead->setPosition(kReturnPositions[4]);
    showerHead->setVisible(false);
    shower = showerHead.get();
    addChild(showerHead, 8, "shower");

    scissors = placeSprite(this, "Spa/Scissor/1.png", {-200, 429}, 8, "scissors");

    // The drops wait hidden, all at the same spot. shampooSequence() shows them and ends each at
    // opacity 0 without resetting its place, which is enough because the bottle runs once.
    for (int i = 0; i < 7; ++i) {
        auto drop = eng::Sprite::create("Spa/shampoo-drop.png");
        drop->setPosition(dropPositions[static_cast<std::size_t>(i)]);
        drop->setVisible(false);
        shampooDrops[static_cast<std::size_t>(i)] = drop.get();
        addChild(drop, 9, "shampooDrops" + std::to_string(i + 1));
    }


    boyTalks();
    trayIntro();
    idleSounds();

    closeFrame([this] {
        // Both sprays are children of the sprite they belong to, so they travel with it and their
        // positions are relative to it. They are stopped here and restarted when the shower head
        // or the scissors begin to work.
        auto spray = eng::ParticleSystem::create("Spa/showerdrop.plist");
        spray->setPosition(244, 330);
        spray->stop();
        showerSpray = spray.get();
        shower->addChild(spray, 5, "showerSpray");

        auto trimmer = eng::ParticleSystem::create("Spa/haritrimarpartical.plist");
        trimmer->setPosition(96, 96);
        trimmer->stop();
        trimmerSpray = trimmer.get();
        scissors->addChild(trimmer, 5, "trimmerSpray");
    });
    return true;
}

void GamePlaySceneSpa::boyTalks() {
    // The mouth shows its three pictures for 2 s each, once every 19 s.
    runAction(forever(seq({wait(5), call([this] {
                               music.playAnimation(boyFace.part(3), 4, "mainMenu/lips/", 2.0f, 1, false);
                           }),
                           wait(14)})));
}

void GamePlaySceneSpa::trayIntro() {
    // The second wait lasts as long as the glide, so tool 1 is offered about 2 s after the start,
    // when the buttons have reached their slots.
    runAction(seq({wait(1), call([this] {
                       for (int k = 1; k <= 7; ++k) button(k)->runAction(glideTo(1, kTraySlots[k - 1]));
                   }),
                   wait(1), call([this] { makeReady(1, true); })}));
}

void GamePlaySceneSpa::idleSounds() {
    // This loop does not look at step, so the sounds go on every 5 s beside whatever tool is in
    // use. The remainder by 6 picks among the files 0.mp3 to 5.mp3.
    runAction(forever(seq({wait(5), call([this] {
                               const int n = engine().random.next() % 6;
                               music.playEffect("sounds/expressionSound/" + std::to_string(n) + ".mp3", false);
                           })})));
}

// ---- the steps ----

void GamePlaySceneSpa::advance(Step next) {
    // The step is stored before its function runs, so anything called from there already sees the
    // new step.
    step = next;
    switch (next) {
        case Step::TrayComing: break;
        case Step::ToolOffered: offerTool(); break;
        case Step::ToolHeld: takeTool(); break;
        case Step::ShowerOut: bringShowerOut(); break;
        // Working has no function of its own: the caller starts a timed sequence, which ends in
        // makeReady(). Until then drag moves and lifted fingers are ignored.
        case Step::Working: break;
        case Step::Finished: scissorsSequence(); break;
    }
}

// Tool k is offered; the first time with its sound.
void GamePlaySceneSpa::makeReady(int k, bool firstTime) {
    // The tool must be set before advance(), because offerTool() reads it to find the button.
    tool = k;
    advance(Step::ToolOffered);
    if (firstTime && kReadySounds[k - 1]) music.playEffect(kReadySounds[k - 1], false);
}

void GamePlaySceneSpa::offerTool() { activityTools::offer(music, button(tool)); }

bool GamePlaySceneSpa::canTake(int k, eng::Vec2 at) const { return ready(k) && hits(button(k), at); }

// The tool shows its working picture; the hand points where the plucker, the brush and the soap work.
// The shower head is already out: taking it changes nothing on it.
void GamePlaySceneSpa::takeTool() {
    if (tool == 5) return;
    activityTools::take(music, button(tool));
    button(tool)->setPicture(kWorkingImages[tool - 1]);
    if (tool == 1 || tool == 2 || tool == 4) hintHand->setVisible(true);
}

void GamePlaySceneSpa::bringShowerOut() {
    activityTools::take(music, button(5));
    button(5)->setVisible(false);
    shower->setVisible(true);
}

// ---- touches ----

bool GamePlaySceneSpa::sceneTouchBegan(eng::Vec2 at) {
    for (int k : {1, 2, 4, 6}) {
        if (canTake(k, at)) {
            advance(Step::ToolHeld);
            return true;
        }
    }
    // Tool 3 is not dragged, so the step goes straight to Working and the bottle plays its
    // sequence without the finger.
    if (canTake(3, at)) {
        advance(Step::Working);
        shampooSequence();
    }
    if (canTake(5, at)) advance(Step::ShowerOut);
    // The touch that brings the shower head out grabs it at once when it lies inside its box.
    if (showerOut() && hits(shower, at)) {
        advance(Step::ToolHeld);
        return true;
    }
    if (canTake(7, at)) advance(Step::Finished);
    return true;
}

void GamePlaySceneSpa::sceneTouchMoved(eng::Vec2 at) {
    // A drag can outlast its tool: once a rubbing function finishes the tool, the step is Working
    // and the remaining moves stop here. Otherwise the tool is moved first, so the overlap tests
    // below use its new place.
    if (step != Step::ToolHeld) return;
    (tool == 5 ? shower : button(tool))->setPosition(at);
    switch (tool) {
        case 1: pluck(); break;
        case 2: brushDirt(); break;
        case 4: soapFoam(); break;
        case 5: showerFoam(); break;
        case 6: towelDry(); break;
        default: break;
    }
}

void GamePlaySceneSpa::sceneTouchEnded(eng::Vec2) {
    // Whatever is still held goes back unfinished; the work done so far stays.
    if (step != Step::ToolHeld) return;
    // Tool 5 is dragged as the shower head while its button is hidden, so it needs its own way
    // back that swaps the two again.
    if (tool == 5) putBackShower();
    else putBack(tool);
}

// ---- rubbing ----

void GamePlaySceneSpa::pluck() {
    eng::Sprite* plucker = button(1);
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        // Every move over a leaf plucks it again: the sound restarts and another fall is added.
        if (!overlaps(plucker, leaves[i])) continue;
        plucker->setPicture("Spa/placker/2.png");
        music.playEffect("sounds/plucker.mp3", false);
        // The leaf drops 700 in one second, which takes even the highest one, at y 346, down to
        // -354.
        leaves[i]->runAction(together({moveBy(1, {0, -700}), rotateBy(1, 360)}));
        leafRemoved[i] = true;
        runAction(seq({wait(0.3), call([this] {
                           music.stopAllEffect();
                           // A plucker already put away keeps its button picture.
                           if (held(1)) button(1)->setPicture("Spa/placker/1.png");
                       })}));
    }
    // The flags stay set when the plucker is put back, so a later drag needs only the leaves that
    // are left.
    if (std::all_of(leafRemoved.begin(), leafRemoved.end(), [](bool removed) { return removed; })) finishTool(1);
}

void GamePlaySceneSpa::brushDirt() {
    if (!overlaps(button(2), dirtLayer)) return;
    hintHand->setVisible(false);
    // Each move over the dirt takes one step off, so progress depends on the number of moves and
    // not on time. From 255 it takes 235 moves to reach 20; the next move clears the rest and
    // finishes the tool.
    if (dirtLayer->opacity() >= 21) {
        brushCount.count(music, "sounds/brushcombing.mp3");
        dirtLayer->setOpacity(static_cast<std::uint8_t>(dirtLayer->opacity() - 1));
    } else {
        music.stopAllEffect();
        dirtLayer->setOpacity(0);
        finishTool(2);
    }
}

void GamePlaySceneSpa::soapFoam() {
    if (!overlaps(button(4), foamLayer)) return;
    hintHand->setVisible(false);
    // The mirror of the brush: 240 moves raise the foam from 0 to 240, and the next one jumps to
    // 255 and finishes the soap.
    if (foamLayer->opacity() <= 239) {
        soapCount.count(music, "sounds/spasoap-rub.mp3");
        foamLayer->setOpacity(static_cast<std::uint8_t>(foamLayer->opacity() + 1));
    } else {
        music.stopAllEffect();
        soapCount.moves = 0;
        foamLayer->setOpacity(255);
        finishTool(4);
    }
}

void GamePlaySceneSpa::showerFoam() {
    // Off the foam the shower falls silent and nothing is counted, but the moves already made are
    // kept.
    if (!overlaps(shower, foamLayer)) {
        music.stopAllEffect();
        showerSpray->stop();
        sprayStopped = true;
        return;
    }
    // The flag lets the spray restart only on the first move back over the foam. Restarting on
    // every move would keep beginning the spray anew.
    if (sprayStopped) {
        showerSpray->restart();
        sprayStopped = false;
    }
    showerCount.count(music, "sounds/showerrun.mp3");
    // The equality test starts the fades at one single count, so later moves do not start them
    // again. Foam gives way to wet over half a second while ten more moves lead to the end at 160.
    if (showerCount.moves == 150) {
        foamLayer->runAction(std::make_shared<eng::FadeTo>(0.5, 0));
        wetLayer->runAction(std::make_shared<eng::FadeTo>(0.5, 255));
    }
    if (showerCount.moves == 160) {
        music.stopAllEffect();
        showerSpray->stop();
        sprayStopped = true;
        finishShower();
    }
}

void GamePlaySceneSpa::towelDry() {
    if (!overlaps(button(6), wetLayer)) return;
    hintHand->setVisible(false);
    // The towel is offered 1.3 s after the shower ends, longer than the 0.5 s fade, so the wet
    // layer is at 255 by then. As with the dirt, 235 moves bring it to 20 and the next clears it.
    if (wetLayer->opacity() >= 21) {
        towelCount.count(music, "sounds/spatowelrub.mp3");
        wetLayer->setOpacity(static_cast<std::uint8_t>(wetLayer->opacity() - 1));
    } else {
        music.stopAllEffect();
        wetLayer->setOpacity(0);
        finishTool(6);
    }
}

// ---- a tool is finished or put back ----

void GamePlaySceneSpa::finishTool(int k) {
    // Leaving ToolHeld first frees the tool from the finger, so further moves cannot pull it away
    // from its flight home.
    advance(Step::Working);
    if (k == 1) hintHand->setVisible(false);
    flyHome(button(k), kReturnPositions[k - 1]);
    // Only tools 1, 2, 4 and 6 end here, so the last case means 6 leads to 7. The shampoo and the
    // shower offer tools 4 and 6 themselves.
    const int nextTool = k == 1 ? 2 : k == 2 ? 3 : k == 4 ? 5 : 7;
    runAction(seq({wait(0.3), call([this, k] {
                       explosion->restart();
                       button(k)->setPicture(buttonImage(k));
                   }),
                   wait(1.0), call([this, nextTool] { makeReady(nextTool, true); })}));
}

void GamePlaySceneSpa::finishShower() {
    advance(Step::Working);
    flyHome(shower, kReturnPositions[4]);
    // The shower head stays visible for the 0.3 s allowed for its flight, then its button takes
    // its place in the tray. Tool 6 follows a second later.
    runAction(seq({wait(0.3), call([this] {
                       explosion->restart();
                       shower->setVisible(false);
                       button(5)->setVisible(true);
                   }),
                   wait(1.0), call([this] { makeReady(6, true); })}));
}

void GamePlaySceneSpa::putBack(int k) {
    advance(Step::Working);
    if (k != 6) hintHand->setVisible(false);
    flyHome(button(k), kReturnPositions[k - 1]);
    runAction(seq({wait(0.3), call([this, k] {
                       // The flight ends now; the plucker rests in its tray slot, the others where they landed.
                       button(k)->stopAllActions();
                       button(k)->setPosition(k == 1 ? kTraySlots[0] : kReturnPositions[k - 1]);
                       button(k)->setPicture(buttonImage(k));
                       // The same tool is offered again, without its first-time sound, and the
                       // rubbing done so far still counts.
                       makeReady(k, false);
                   })}));
}

void GamePlaySceneSpa::putBackShower() {
    advance(Step::Working);
    // The spray may still be running when the finger lifts over the foam. Setting the flag along
    // with the stop makes the next drag restart it.
    showerSpray->stop();
    sprayStopped = true;
    flyHome(shower, kReturnPositions[4]);
    runAction(seq({wait(0.3), call([this] {
                       shower->setVisible(false);
                       button(5)->setVisible(true);
                       makeReady(5, false);
                   })}));
}

// ---- the two tools that run by themselves ----

void GamePlaySceneSpa::shampooSequence() {
    activityTools::take(music, button(3));
    // The bottle needs one second to arrive and tilt, and the sequence below waits that long
    // before the first drop is released.
    shampooBottle->runAction(together({moveTo(1, {431, 482.5f}), rotateBy(1, 61.98f)}));
    runAction(seq({wait(1), call([this] {
                       for (std::size_t i = 0; i < shampooDrops.size(); ++i) {
                           eng::Sprite* drop = shampooDrops[i];
                           drop->setVisible(true);
                           drop->runAction(seq({wait(kDropWaits[i]), moveBy(kDropFalls[i], {0, -200}),
                                                call([drop] { drop->setOpacity(0); })}));
                       }
                   }),
                   wait(2.6), call([this] {
                       music.stopAllEffect();
                       // Any movement still running is ended before the exit, so that it cannot
                       // add to the move that carries the bottle from x 431 to -369.
                       shampooBottle->stopAllActions();
                       shampooBottle->runAction(moveBy(1, {-800, 0}));
                   }),
                   wait(1), call([this] { makeReady(4, true); })}));
}

void GamePlaySceneSpa::scissorsSequence() {
    activityTools::take(music, button(7));
    scissors->runAction(moveTo(1, {393, 429}));
    runAction(seq({wait(1), call([this] {
                       music.playAnimation(scissors, 3, "Spa/Scissor/", 0.2f, -1, false);
                       // One trip down and up takes 2 s, so the 6 s wait holds three of them and
                       // the scissors end near the height they started from.
                       scissors->runAction(forever(seq({moveBy(1, {0, -100}), moveBy(1, {0, 100})})));
                       music.playEffect("sounds/scissor-loop.mp3", true);
                       trimmerSpray->restart();
                   }),
                   wait(6), call([this] {
                       music.stopAllEffect();
                       // The up and down movement repeats forever, so it has to be stopped before
                       // the scissors leave, or both movements would run together.
                       scissors->stopAllActions();
                       trimmerSpray->stop();
                       scissors->runAction(moveBy(1, {-800, 0}));
                       music.playEffect("sounds/combinglast.mp3", false);
                   }),
                   wait(1), call([this] {
                       explosion->restart();
                       // The star animation starts before the popup sound here.
                       earnStar();
                       // No further step follows Finished; the popup is shown for 2 s and then
                       // hidden, about 10 s after the scissors were touched.
                       starPopup->setScale(1);
                       starTimeline->play("starAnimation", false);
                       music.playEffect("sounds/apply-on-completion-popup.mp3", false);
                   }),
                   wait(2), call([this] { hideStarPopup(20.0f); })}));
}
