/*
 * Lets the child build a hut, nail it and paint it. Five tray buttons go live in turn: four put up
 * hut parts and the fifth sets the nails. From then on the field step governs the touches, as the
 * hammer is dragged to two nails and the brush over two parts. advance() stores a step and calls
 * the function that starts it, and timed callbacks link one stage to the next. Hammer and brush
 * each have an icon that is hidden while the tool itself is out. Painting progress is held in the
 * opacity of the painted parts, so it survives putting the brush down.
 */
#include "activities/GamePlaySceneHurtMaking.h"

#include <cstdint>
#include <string>

#include "activities/ActivityTools.h"
#include "app/Placing.h"
#include "app/SceneFrame.h"
#include "app/Steps.h"
#include "engine/content/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Menu.h"

using namespace steps;

namespace {
// The hammer is anchored at its lower left corner, so this is where that corner rests, not its
// middle.
constexpr eng::Vec2 kHammerHome{72, 313};
constexpr eng::Vec2 kBrushHome{67, 260.5f};

// What tray buttons 1 to 4 put up: hut parts firstPart..lastPart, with their sound.
struct TrayPiece {
    const char* sound;
    int firstPart, lastPart;
};
// Row n belongs to button n. The fourth row covers two parts, so button 4 shows both 4 and 5.
constexpr TrayPiece kTrayPieces[4] = {{"sounds/move-wood.mp3", 1, 1},
                                      {"sounds/move-wood2.mp3", 2, 2},
                                      {"sounds/move-wood.mp3", 3, 3},
                                      {"sounds/move-wood2.mp3", 4, 5}};

using activityTools::ix;
using activityTools::nth;
using activityTools::numbered;
using activityTools::offer;
using activityTools::take;
}  // namespace

GamePlaySceneHurtMaking::GamePlaySceneHurtMaking() : ActivityLayer(activityNamed("GamePlaySceneHurtMaking")) {}

std::shared_ptr<eng::Scene> GamePlaySceneHurtMaking::createScene() { return wrapInScene<GamePlaySceneHurtMaking>(); }

std::shared_ptr<GamePlaySceneHurtMaking> GamePlaySceneHurtMaking::create(eng::PhysicsWorld* world) {
    return makeLayer<GamePlaySceneHurtMaking>(world, [](GamePlaySceneHurtMaking& layer) {
        // Parts 6 and 7 repeat the points of 4 and 5: they are the painted versions and must lie
        // exactly over the bare ones.
        layer.hutPartPositions = {eng::Vec2{520, 349}, {517.5f, 242.5f}, {520, 568}, {775, 128},
                                   {269, 128},          {775, 128},       {269, 128}};
        layer.toolButtonPositions.fill({60, 760});
        layer.toolIconPositions = {eng::Vec2{-200, 384}, {-200, 260.5f}};
        layer.nailPositions = {eng::Vec2{210, 267}, {834, 267}};
    });
}

bool GamePlaySceneHurtMaking::init(eng::PhysicsWorld* physics) {
    if (!openFrame(physics)) return false;

    background = placeSprite(this, "hutmaking/bg.png", {480, 320}, 0, "background");

    const eng::Vec2 horseStarts[3] = {{-100, 427}, {-100, 410}, {-100, 400}};
    for (int i = 0; i < 3; ++i) {
        auto horse = eng::Sprite::create("hutmaking/horse/1.png");
        horse->setPosition(horseStarts[i]);
        walkingHorses[static_cast<std::size_t>(i)] = horse.get();
        addChild(horse, 1, "walkingHorses" + std::to_string(i + 1));
    }
    // Has to come after the loop, because walkHorses reads each horse's starting point from its
    // sprite.
    walkHorses();

    for (int i = 0; i < 7; ++i) {
        auto part = eng::Sprite::create(numbered("hutmaking/ApplyThing/", i + 1));
        part->setPosition(hutPartPositions[static_cast<std::size_t>(i)]);
        // The bare parts are hidden until their button is pressed. The two painted ones stay
        // visible at opacity 0, as paintPart brings them in by raising it.
        if (i < 5) part->setVisible(false);
        else part->setOpacity(0);
        hutParts[static_cast<std::size_t>(i)] = part.get();
        addChild(part, i < 3 ? 2 : 4, "hutParts" + std::to_string(i + 1));
    }

    hammerIcon = placeSprite(this, "hutmaking/ButtonThing/1.png", toolIconPositions[0], 7, "hammerIcon");
    brushIcon = placeSprite(this, "hutmaking/ButtonThing/2.png", toolIconPositions[1], 7, "brushIcon");

    for (int i = 0; i < 2; ++i) hintHands[static_cast<std::size_t>(i)] = makeHintHand("hintHands" + std::to_string(i + 1));
    // hintHand is a second name for the first hand, so a change made through either shows in both.
    hintHand = hintHands[0];

    auto hammerSprite = eng::Sprite::create("hutmaking/Hammer.png");
    // With this anchor the hammer swings about its lower left corner in knockNail, and setPosition
    // places that corner.
    hammerSprite->setAnchor({0, 0});
    hammerSprite->setPosition(31, 313);
    hammerSprite->setVisible(false);
    hammer = hammerSprite.get();
    addChild(hammerSprite, 9, "hammer");

    auto brush = eng::Sprite::create("hutmaking/PaintBrush.png");
    brush->setPosition(kBrushHome);
    brush->setVisible(false);
    paintBrush = brush.get();
    addChild(brush, 9, "paintBrush");

    closeFrame([this] {
        auto spray = eng::ParticleSystem::create("hutmaking/red.plist");
        spray->setPosition(120, 36);
        // Kept still until paintPart restarts it on the first stroke over a part.
        spray->stop();
        paintSpray = spray.get();
        // As a child of the brush the spray follows it without further code; its position is
        // measured within the brush, and -1 puts it behind.
        paintBrush->addChild(spray, -1, "paintSpray");
    });
    return true;
}

void GamePlaySceneHurtMaking::walkHorses() {
    struct Walk {
        double delayBefore, seconds, waitAfter;
    };
    // The delay is part of the repeated pass, so it recurs on every lap: the laps take 22, 28 and
    // 30 seconds, and the horses keep drifting apart.
    const Walk walks[3] = {{0, 20, 2}, {1, 25, 2}, {2, 25, 3}};
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* horse = walkingHorses[static_cast<std::size_t>(i)];
        const eng::Vec2 start = horse->position();
        music.playAnimation(horse, 13, "hutmaking/horse/", 0.1f, -1, false);
        std::vector<eng::TimedActionPtr> pass;
        if (walks[i].delayBefore > 0) pass.push_back(wait(walks[i].delayBefore));
        pass.push_back(moveTo(walks[i].seconds, {1000, start.y}));
        // Jumps back to the left at once; start is copied into the callback because this function
        // has long returned by then.
        pass.push_back(call([horse, start] { horse->setPosition(start); }));
        pass.push_back(wait(walks[i].waitAfter));
        horse->runAction(forever(seq(std::move(pass))));
    }
}

std::vector<eng::MenuItemPtr> GamePlaySceneHurtMaking::extraButtons() {
    std::vector<eng::MenuItemPtr> items;
    for (int i = 0; i < 7; ++i) {
        auto item = makeButton(numbered("hutmaking/Button/", i + 1), toolButtonPositions[static_cast<std::size_t>(i)],
                               "toolButtons" + std::to_string(i + 1));
        // Disabled from the start: makeLive enables the buttons one by one, which keeps the
        // building order.
        item->setEnabled(false);
        // A plain pointer for later use; the returned list shares ownership, so whoever takes it
        // must keep the items alive.
        toolButtons[static_cast<std::size_t>(i)] = item.get();
        items.push_back(item);
    }
    return items;
}

void GamePlaySceneHurtMaking::loadMenuItemImage() {
    // Back, next, sound and the seven tray buttons; the tray slides in; then the ad overlay.
    buildButtonMenu();
    // Uses the toolButtons pointers that extraButtons fills, so the menu has to be built first.
    trayIntro();
    music.loadInterAd(this, nullptr);
}

void GamePlaySceneHurtMaking::trayIntro() {
    // The four come down as one stack at y = 499. After a second, buttons 2 to 4 spread to 379,
    // 258 and 136 while button 1 stays on top.
    for (int i = 0; i < 4; ++i) toolButtons[static_cast<std::size_t>(i)]->runAction(glideTo(1, {60, 499}));
    const float fan[3] = {379, 258, 136};
    for (int i = 1; i < 4; ++i) {
        toolButtons[static_cast<std::size_t>(i)]->runAction(seq({wait(1), glideTo(1, {60, fan[i - 1]})}));
    }
    // Two seconds cover both glides, so the first button goes live only when the tray is at rest.
    runAction(seq({wait(2), call([this] { makeLive(1); })}));
}

void GamePlaySceneHurtMaking::makeLive(int button) {
    eng::MenuImageItem* item = toolButtons[nth(button)];
    item->setEnabled(true);
    offer(music, item);
}

void GamePlaySceneHurtMaking::burst() {
    explosion->setPosition(480, 320);
    explosion->restart();
}

void GamePlaySceneHurtMaking::eventHandler(eng::MenuItem* sender) {
    // Back and next are the frame's; the tray buttons begin like every other press.
    for (int i = 0; i < 5; ++i) {
        // Only the first five can be pressed. Buttons 6 and 7 are not made live and end up as
        // places for the hammer and brush icons.
        if (sender == toolButtons[ix(i)]) {
            sceneFrame::buttonPressed(this, music);
            pressToolButton(i + 1);
            return;
        }
    }
    ActivityLayer::eventHandler(sender);
}

// ---- building: the tray buttons, each live in its turn ----

void GamePlaySceneHurtMaking::pressToolButton(int button) {
    eng::MenuImageItem* item = toolButtons[nth(button)];
    // Disabled before anything else, so a quick second press cannot put the same pieces up twice.
    item->setEnabled(false);
    take(music, item);
    if (button <= 4) {
        // Walls, roof and the two lower parts: each button puts its pieces up.
        const TrayPiece& piece = kTrayPieces[nth(button)];
        for (int part = piece.firstPart; part <= piece.lastPart; ++part) hutParts[nth(part)]->setVisible(true);
        music.playEffect(piece.sound, false);
        burst();
        // Buttons 1 to 3 hand over to their neighbour after a second; button 4 has no neighbour in
        // this tray, so the tray is exchanged.
        if (button < 4) runAction(seq({wait(1), call([this, button] { makeLive(button + 1); })}));
        else traySwap();
        return;
    }
    // The nails go in place; a second later the hammer is offered for the first.
    music.playEffect("sounds/nailapply.mp3", false);
    // The nails do not exist before this point. The drag test and knockNail rely on them, which
    // holds because the hammer is first offered a second later.
    for (int i = 0; i < 2; ++i) {
        nails[ix(i)] = placeSprite(this, "hutmaking/nail/1.png", nailPositions[ix(i)], 2, "nails" + std::to_string(i + 1));
    }
    runAction(seq({wait(1), call([this] {
                       advance(Step::HammerOffered);
                       music.playEffect("sounds/hammerstr.mp3", false);
                   })}));
}

void GamePlaySceneHurtMaking::traySwap() {
    // The callbacks copy this helper rather than refer to it, since traySwap returns before the
    // first of them runs.
    auto button = [this](int n) { return toolButtons[nth(n)]; };
    runAction(seq({wait(1), call([button] {
                       // At 1 second the buttons gather at 499, at 2 all four rise out, at 3 the
                       // next three come down, at 4 they spread and the icons glide in, and at 5
                       // the nail button goes live.
                       for (int n = 2; n <= 4; ++n) button(n)->runAction(glideTo(1, {60, 499}));
                   }),
                   wait(1), call([button] {
                       for (int n = 1; n <= 4; ++n) button(n)->runAction(glideTo(1, {60, 760}));
                   }),
                   wait(1), call([button] {
                       for (int n = 5; n <= 7; ++n) button(n)->runAction(glideTo(1, {60, 499}));
                   }),
                   wait(1), call([=, this] {
                       button(6)->runAction(glideTo(1, {60, 379}));
                       button(7)->runAction(glideTo(1, {60, 258}));
                       hammerIcon->runAction(glideTo(1, {72, 384}));
                       brushIcon->runAction(glideTo(1, kBrushHome));
                   }),
                   wait(1), call([this] {
                       makeLive(5);
                       music.playEffect("sounds/nailsstr.mp3", false);
                   })}));
}

// ---- the steps ----

void GamePlaySceneHurtMaking::advance(Step next) {
    // Stored first, so the function called below already finds the new step in place.
    step = next;
    switch (next) {
        case Step::Building: break;
        case Step::HammerOffered: offerHammer(); break;
        case Step::HammerOut: bringHammerOut(); break;
        case Step::HammerDragged: takeHammer(); break;
        case Step::Hammering: knockNail(); break;
        case Step::HammerReturning: returnHammer(); break;
        case Step::BrushOffered: offerBrush(); break;
        case Step::BrushOut: bringBrushOut(); break;
        case Step::Painting: takeBrush(); break;
        case Step::BrushReturning: returnBrush(); break;
        case Step::Finished: finish(); break;
    }
}

void GamePlaySceneHurtMaking::offerHammer() { offer(music, hammerIcon); }

void GamePlaySceneHurtMaking::bringHammerOut() {
    hammerIcon->setVisible(false);
    take(music, hammerIcon);
    hammer->setVisible(true);
}

void GamePlaySceneHurtMaking::takeHammer() {
    take(music, hammer);
    hintHands[0]->setVisible(true);
}

void GamePlaySceneHurtMaking::knockNail() {
    eng::Sprite* target = nails[nth(nail)];
    hintHands[0]->setVisible(false);
    // Each nail has its own hammer position. After the first, the hand is also moved above the
    // second nail, ready for the next time takeHammer shows it.
    if (nail == 1) {
        hintHands[0]->setPosition(834, 320);
        hammer->setPosition(92, 221);
    } else {
        hammer->setPosition(712, 215);
    }
    music.playEffect("sounds/Hammerapply.mp3", true);
    // This swing has no end of its own, and neither does the looping sound above; the callback at
    // 4.5 seconds stops both.
    hammer->runAction(forever(seq({rotateBy(1, 11.2f), rotateBy(1, -11.2f)})));

    std::vector<eng::TimedActionPtr> after{
        wait(0.5), call([target] { target->runAction(moveBy(4, {0, -21})); }), wait(4), call([this] {
            music.stopAllEffect();
            hammer->stopAllActions();
            // The swing is cut off partway: one cycle lasts 2 seconds, so at 4.5 the hammer is
            // half a second into the third and tilted by 5.6 degrees.
            hammer->setRotation(0);
            hammer->runAction(moveTo(0.4, kHammerHome));
        }),
        wait(0.4)};
    if (nail == 1) {
        after.push_back(call([this] {
            hammer->setVisible(false);
            hammerIcon->setVisible(true);
            // Must change before the hammer can be dragged again, because the drag test and
            // knockNail both pick their target by this number.
            nail = 2;
            advance(Step::HammerOffered);
        }));
    } else {
        after.push_back(call([this] {
            hammer->setVisible(false);
            hammerIcon->setVisible(true);
            burst();
        }));
        after.push_back(wait(1));
        // Only the second nail leads to painting, after a second for the burst.
        after.push_back(call([this] { advance(Step::BrushOffered); }));
    }
    runAction(seq(std::move(after)));
}

void GamePlaySceneHurtMaking::returnHammer() {
    hintHands[0]->setVisible(false);
    hammer->runAction(moveTo(0.4, kHammerHome));
    // The hammer is hidden 0.3 seconds into its 0.4 second flight, and the icon takes its place.
    // HammerReturning answers no touch until then.
    runAction(seq({wait(0.3), call([this] {
                       hammer->setVisible(false);
                       hammerIcon->setVisible(true);
                       advance(Step::HammerOffered);
                   })}));
}

void GamePlaySceneHurtMaking::offerBrush() { offer(music, brushIcon); }

void GamePlaySceneHurtMaking::bringBrushOut() {
    brushIcon->setVisible(false);
    take(music, brushIcon);
    paintBrush->setVisible(true);
}

void GamePlaySceneHurtMaking::takeBrush() {
    take(music, paintBrush);
    hintHands[0]->setVisible(true);
    hintHands[1]->setVisible(true);
}

void GamePlaySceneHurtMaking::returnBrush() {
    hintHands[0]->setVisible(false);
    hintHands[1]->setVisible(false);
    paintSpray->stop();
    // Cleared together with the stop, or paintPart would take the spray for running and not
    // restart it on the next drag.
    sprayRunning = false;
    paintBrush->runAction(moveTo(0.4, kBrushHome));
    runAction(seq({wait(0.3), call([this] {
                       paintBrush->setVisible(false);
                       brushIcon->setVisible(true);
                       advance(Step::BrushOffered);
                   })}));
}

void GamePlaySceneHurtMaking::finish() {
    paintSpray->stop();
    // The stroke that finishes may never have crossed the other part, whose hand would then
    // keep pointing at a finished hut: nothing is left to point at.
    hintHands[0]->setVisible(false);
    hintHands[1]->setVisible(false);
    paintBrush->runAction(moveTo(0.4, kBrushHome));
    runAction(seq({wait(1), call([this] {
                       paintBrush->setVisible(false);
                       brushIcon->setVisible(true);
                       burst();
                       showStarPopup();
                   }),
                   wait(2), call([this] { hideStarPopup(20.0f); })}));
}

// ---- painting: while the brush's box meets a part, each move paints it a little more ----

void GamePlaySceneHurtMaking::paintPart(std::size_t part) {
    // Index 0 pairs parts 4 and 6, index 1 parts 5 and 7. The same index picks the hint hand and
    // the partPainted flag.
    eng::Sprite* bare = hutParts[3 + part];
    eng::Sprite* painted = hutParts[5 + part];
    if (!paintBrush->boundingBox().intersects(painted->boundingBox())) return;
    hintHands[part]->setVisible(false);
    // Restarted only when it is not running, since a restart on every move would keep beginning
    // the spray anew.
    if (!sprayRunning) {
        paintSpray->restart();
        sprayRunning = true;
    }
    // After 240 overlapping moves the painted part stands at 240, and the next move completes it.
    // The bare part, fading from 255, is then at 15, so its unsigned opacity does not wrap below
    // 0.
    if (painted->opacity() > 239) {
        music.stopAllEffect();
        painted->setOpacity(255);
        bare->setOpacity(0);
        partPainted[part] = true;
        return;
    }
    paintRubs.count(music, "sounds/paint-brushee.mp3");
    painted->setOpacity(static_cast<std::uint8_t>(painted->opacity() + 1));
    bare->setOpacity(static_cast<std::uint8_t>(bare->opacity() - 1));
}

// ---- touches ----

bool GamePlaySceneHurtMaking::sceneTouchBegan(eng::Vec2 at) {
    // Shows the hammer, and the test below then runs with the new step: if the same touch lies
    // within the hammer's box, it is picked up at once. Otherwise it stays out and waits for
    // another touch.
    if (step == Step::HammerOffered && hammerIcon->boundingBox().contains(at)) advance(Step::HammerOut);
    if ((step == Step::HammerOut || step == Step::HammerDragged) && hammer->boundingBox().contains(at)) {
        advance(Step::HammerDragged);
        return true;
    }
    // Works like the hammer above: one touch can both bring the brush out and start painting.
    if (step == Step::BrushOffered && brushIcon->boundingBox().contains(at)) advance(Step::BrushOut);
    if ((step == Step::BrushOut || step == Step::Painting) && paintBrush->boundingBox().contains(at)) {
        advance(Step::Painting);
        return true;
    }
    return true;
}

void GamePlaySceneHurtMaking::sceneTouchMoved(eng::Vec2 at) {
    if (step == Step::HammerDragged) {
        hammer->setPosition(at);
        // Contact takes the step out of HammerDragged, so further moves do not pull the hammer off
        // the nail and lifting the finger does not send it home.
        if (hammer->boundingBox().intersects(nails[nth(nail)]->boundingBox())) advance(Step::Hammering);
    }
    if (step == Step::Painting) {
        paintBrush->setPosition(at);
        // Both parts are tried on each move, as the brush may touch the two at once; a part it
        // does not meet is left unchanged.
        paintPart(0);
        paintPart(1);
        // The flags outlast a release, so the parts may be finished in different drags and in
        // either order.
        if (partPainted[0] && partPainted[1]) advance(Step::Finished);
    }
}

void GamePlaySceneHurtMaking::sceneTouchEnded(eng::Vec2) {
    // A release in HammerOut does nothing, so a hammer that was brought out but not grabbed stays
    // where it is.
    if (step == Step::HammerDragged) advance(Step::HammerReturning);
    if (step == Step::Painting) advance(Step::BrushReturning);
}
