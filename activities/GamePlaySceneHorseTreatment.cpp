/*
 * Plays a visit to the vet as one fixed sequence, with the field step deciding which sprite
 * answers a touch. Taps start the x-ray, the stethoscope and the bandage, while the x-ray glass
 * and the syringe are dragged and fly back when let go early. Touch handlers and timed callbacks
 * both go through advance(), which stores the step and calls the function that starts it. While a
 * timed sequence runs, its step is one the touch handlers ignore, so its waits must cover the
 * movements they stand for. The glass is also the stencil of the x-ray picture, so dragging it
 * moves the visible window.
 */
#include "activities/GamePlaySceneHorseTreatment.h"

#include <algorithm>
#include <string>

#include "activities/ActivityTools.h"
#include "app/Placing.h"
#include "app/Steps.h"
#include "engine/actions/Ease.h"
#include "engine/content/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"
#include "engine/nodes/ClippingNode.h"

using namespace steps;
using activityTools::flyHome;
using activityTools::hits;
using activityTools::offer;
using activityTools::take;
using activityTools::overlaps;

namespace {
constexpr eng::Vec2 kGlassInPlace{320, 90};
// The syringe's resting point after a drag or the injection; its first slide in makeTools ends a
// few units away, at (835, 342).
constexpr eng::Vec2 kSyringeHome{828, 343};
// Counted over all drags together: 100 moves before letting go leave 150 for the next drag, since
// only glassDone clears the count.
constexpr int kGlassMovesNeeded = 250;

using activityTools::numbered;
using activityTools::ix;
}  // namespace

GamePlaySceneHorseTreatment::GamePlaySceneHorseTreatment() : ActivityLayer(activityNamed("GamePlaySceneHorseTreatment")) {}

std::shared_ptr<eng::Scene> GamePlaySceneHorseTreatment::createScene() {
    return wrapInScene<GamePlaySceneHorseTreatment>();
}

std::shared_ptr<GamePlaySceneHorseTreatment> GamePlaySceneHorseTreatment::create(eng::PhysicsWorld* world) {
    return makeLayer<GamePlaySceneHorseTreatment>(world, [](GamePlaySceneHorseTreatment& layer) {
        layer.horseEyePositions = {eng::Vec2{73.5f, 448.5f}, {73.5f, 448.5f}, {76.5f, 450.5f}};
        layer.toolStartPositions = {eng::Vec2{-200, 382}, {-200, 122}, {1200, 342}, {1200, 126}};
        // The stethoscope, third, waits far below the screen at y = -960. The bandage, fourth,
        // lies almost exactly on the injection spot, which is first.
        layer.stethoscopePositions = {eng::Vec2{594, 245.3f}, {435, 311.5f}, {666, -960}, {597, 245}};
    });
}

bool GamePlaySceneHorseTreatment::init(eng::PhysicsWorld* physics) {
    if (!openFrame(physics)) return false;

    // Idle horse sounds for the whole visit.
    runAction(forever(seq({wait(5), call([this] {
                               // The remainder is 0 or 1, the names of the two sound files. The
                               // wait stands first in the loop, so nothing is heard for five
                               // seconds.
                               const int n = eng::Engine::current()->random.next() % 2;
                               music.playEffect("sounds/HorseExpression/" + std::to_string(n) + ".mp3", false);
                           })})));

    background = placeSprite(this, "HorseTreatment/bg.png", {480, 320}, 0, "background");
    wall = placeSprite(this, "HorseTreatment/wall.png", {474, 478}, -1, "wall");

    makeHorse();
    makeTools();
    makeXray();

    music.playEffect(activity.startSound, false);

    // Until this fires the step is Arriving and touches do nothing. The first button's slide takes
    // half a second, so it is at rest when it is offered.
    runAction(seq({wait(1), call([this] { advance(Step::XrayOffered); })}));

    closeFrame();
    return true;
}

void GamePlaySceneHorseTreatment::makeHorse() {
    horse = placeSprite(this, "HorseTreatment/Horse.png", {519, 290.5f}, 1, "horse");
    horseEyes.buildHorseEyes(music, horse, "HorseRideing/Horseeye/", "horseEyes", horseEyePositions);
    watchTheFinger({&horseEyes});
}

void GamePlaySceneHorseTreatment::makeTools() {
    const eng::Vec2 slideTo[4] = {{114, 382}, {112, 122}, {835, 342}, {848, 126}};
    for (int i = 0; i < 4; ++i) {
        auto button = eng::Sprite::create(numbered("HorseTreatment/Button/", i + 1));
        button->setPosition(toolStartPositions[ix(i)]);
        toolButtons[ix(i)] = button.get();
        addChild(button, 4, "toolButtons" + std::to_string(i + 1));
        // The slides last 0.5, 1, 1.5 and 2 seconds, so the buttons settle one after the other
        // though they start together.
        button->runAction(eng::Eased::elasticInOut(moveTo(0.5 * (i + 1), slideTo[i]), 0.3));
    }

    for (int i = 0; i < 4; ++i) {
        stethoscopeParts[ix(i)] =
            placeSprite(this, numbered("HorseTreatment/stethoscop/", i + 1), stethoscopePositions[ix(i)], 4,
                        "stethoscopeParts" + std::to_string(i + 1));
    }
    // The listening sign gets its pulse here while still hidden, so stethoscopeSequence only has
    // to show and hide it.
    stethoscopeParts[1]->setVisible(false);
    offer(music, stethoscopeParts[1]);
    stethoscopeParts[3]->setVisible(false);
}

void GamePlaySceneHorseTreatment::makeXray() {
    auto glass = eng::Sprite::create("HorseTreatment/xray/galss.png");
    glass->setPosition(380, -160);
    // This one sprite is both a child of the layer and the stencil below, so setting its position
    // also moves the window onto the picture.
    xrayGlass = glass.get();
    addChild(glass, 2, "xrayGlass");
    xrayFrame = placeSprite(this, "HorseTreatment/xray/frame.png", {320, -160}, 3, "xrayFrame");

    // The x-ray picture lines up with the horse and shows only where the glass is drawn.
    auto clip = eng::ClippingNode::create(glass);
    clip->setAlphaThreshold(0);
    // With the clip at the origin, points inside it equal points of the layer, and the picture can
    // use the horse's own position.
    clip->setPosition(0, 0);
    clip->setContentSize(xrayGlass->contentSize());
    xrayClip = clip.get();
    addChild(clip, 14, "xrayClip");
    xrayPicture = placeSprite(xrayClip, "HorseTreatment/xray/xray.png", {519, 290.5f}, 1, "xrayPicture");
}

// ---- touches ----

bool GamePlaySceneHorseTreatment::sceneTouchBegan(eng::Vec2 at) {
    // The step a tap starts here is not accepted by any test further down, so one touch sets off
    // one step at most.
    if (step == Step::XrayOffered && hits(toolButtons[0], at)) advance(Step::GlassComing);
    if ((step == Step::GlassOffered || step == Step::Scanning) && hits(xrayGlass, at)) {
        advance(Step::Scanning);
        return true;
    }
    if (step == Step::StethoscopeOffered && hits(toolButtons[1], at)) advance(Step::Listening);
    if ((step == Step::SyringeOffered || step == Step::SyringeDragged) && hits(syringe(), at)) {
        advance(Step::SyringeDragged);
        return true;
    }
    if (step == Step::BandageOffered && hits(toolButtons[3], at)) advance(Step::Finished);
    return true;
}

void GamePlaySceneHorseTreatment::sceneTouchMoved(eng::Vec2 at) {
    if (step == Step::SyringeDragged) {
        syringe()->setPosition(at);
        // Meeting the spot ends the drag at once. The step is no longer SyringeDragged, so lifting
        // the finger does not send the syringe back.
        if (overlaps(syringe(), stethoscopeParts[0])) advance(Step::Injecting);
    }
    if (step == Step::Scanning) {
        // Glass and frame get the same point and stay together; the picture does not move, so
        // different bones come into view.
        xrayGlass->setPosition(at);
        xrayFrame->setPosition(at);
        if (overlaps(xrayGlass, horse)) {
            xrayCount.count(music, "sounds/xray.m4a");
            // Leaving Scanning here stops the glass from following the finger while it sinks, and
            // makes the later release do nothing.
            if (xrayCount.moves >= kGlassMovesNeeded) advance(Step::GlassLeaving);
        }
    }
}

void GamePlaySceneHorseTreatment::sceneTouchEnded(eng::Vec2) {
    if (step == Step::SyringeDragged) advance(Step::SyringeReturning);
    if (step == Step::Scanning) advance(Step::GlassReturning);
}

// ---- the steps ----

void GamePlaySceneHorseTreatment::advance(Step next) {
    // The step changes before its function runs, so whatever that function does happens under the
    // new step.
    step = next;
    switch (next) {
        // Nothing to start: Arriving is the field's initial value, and init's timer ends it.
        case Step::Arriving: break;
        case Step::XrayOffered: offerXray(); break;
        case Step::GlassComing: bringGlass(); break;
        case Step::GlassOffered: offerGlass(); break;
        case Step::Scanning: takeGlass(); break;
        case Step::GlassReturning: releaseGlass(); break;
        case Step::GlassLeaving: glassDone(); break;
        case Step::StethoscopeOffered: offerStethoscope(); break;
        case Step::Listening: stethoscopeSequence(); break;
        case Step::SyringeOffered: offerSyringe(); break;
        case Step::SyringeDragged: takeSyringe(); break;
        case Step::SyringeReturning: releaseSyringe(); break;
        case Step::Injecting: injectionSequence(); break;
        case Step::BandageOffered: offerBandage(); break;
        case Step::Finished: bandageSequence(); break;
    }
}

// ---- x-ray ----

void GamePlaySceneHorseTreatment::offerXray() {
    offer(music, toolButtons[0]);
    music.playEffect("sounds/xray-bonestr.mp3", false);
}

void GamePlaySceneHorseTreatment::bringGlass() {
    take(music, toolButtons[0]);
    xrayFrame->runAction(moveTo(1, kGlassInPlace));
    xrayGlass->runAction(moveTo(1, kGlassInPlace));
    // The wait equals the one-second rise, so the glass cannot be grabbed before it is in place.
    runAction(seq({wait(1), call([this] { advance(Step::GlassOffered); })}));
}

void GamePlaySceneHorseTreatment::offerGlass() {
    offer(music, xrayFrame);
    offer(music, xrayGlass);
}

void GamePlaySceneHorseTreatment::takeGlass() {
    take(music, xrayGlass);
    take(music, xrayFrame);
}

void GamePlaySceneHorseTreatment::releaseGlass() {
    flyHome(xrayFrame, kGlassInPlace);
    flyHome(xrayGlass, kGlassInPlace);
    // GlassReturning answers no touch, which leaves the glass alone for 0.3 seconds before it is
    // offered again. xrayCount is not cleared, so the scan resumes where it stopped.
    runAction(seq({wait(0.3), call([this] { advance(Step::GlassOffered); })}));
}

void GamePlaySceneHorseTreatment::glassDone() {
    // Cuts off the scanning sound, along with any idle horse sound playing at that moment.
    music.stopAllEffect();
    xrayCount.moves = 0;
    // Down by 700, or further when the glass finished so high that its ring would still show.
    const float drop = std::max(700.0f, xrayFrame->position().y + xrayFrame->contentSize().height / 2 + 10);
    // Both sprites sink by the same amount, measured on the frame, so they leave as one piece.
    xrayFrame->runAction(moveBy(1, {0, -drop}));
    xrayGlass->runAction(moveBy(1, {0, -drop}));
    runAction(seq({wait(1), call([this] {
                       explosion->restart();
                       advance(Step::StethoscopeOffered);
                   })}));
}

// ---- stethoscope ----

void GamePlaySceneHorseTreatment::offerStethoscope() { offer(music, toolButtons[1]); }

void GamePlaySceneHorseTreatment::stethoscopeSequence() {
    take(music, toolButtons[1]);
    eng::Sprite* stethoscope = stethoscopeParts[2];
    eng::Sprite* sign = stethoscopeParts[1];
    stethoscope->runAction(moveTo(1, {666, 216}));
    // The stethoscope arrives after 1 second, is heard from 1.2 to 6.2, and has left by 7.2, when
    // the syringe is offered.
    runAction(seq({wait(1.2), call([this, sign] {
                       music.playEffect("sounds/sethorun.mp3", true);
                       sign->setVisible(true);
                   }),
                   wait(5), call([this, sign, stethoscope] {
                       // The listening sound loops, so it must be stopped by hand, and before the
                       // closing sound starts or that would be cut off too.
                       music.stopAllEffect();
                       music.playEffect("sounds/stetholast.mp3", false);
                       sign->setVisible(false);
                       stethoscope->runAction(moveTo(1, {666, -960}));
                   }),
                   wait(1), call([this] { advance(Step::SyringeOffered); })}));
}

// ---- syringe ----

void GamePlaySceneHorseTreatment::offerSyringe() { offer(music, syringe()); }

void GamePlaySceneHorseTreatment::takeSyringe() {
    take(music, syringe());
    hintHand->setVisible(true);
    // The button itself is dragged, only with another picture. releaseSyringe and
    // injectionSequence both have to put the button picture back.
    syringe()->setPicture("HorseTreatment/injection/1.png");
}

void GamePlaySceneHorseTreatment::releaseSyringe() {
    hintHand->setVisible(false);
    flyHome(syringe(), kSyringeHome);
    runAction(seq({wait(0.3), call([this] {
                       // Changed only after the 0.3 second wait, so the syringe keeps its dragged
                       // look on the way back.
                       syringe()->setPicture("HorseTreatment/Button/3.png");
                       advance(Step::SyringeOffered);
                   })}));
}

void GamePlaySceneHorseTreatment::injectionSequence() {
    hintHand->setVisible(false);
    // The drag may meet the spot from any side; this brings the syringe to one fixed point before
    // the injection plays.
    syringe()->runAction(moveTo(0.3, {654, 187}));
    // The injection starts at 1 second, the syringe leaves at 3 and is home at 3.5, where it
    // becomes a button again and the bandage is offered.
    runAction(seq({wait(1), call([this] {
                       music.playAnimation(syringe(), 6, "HorseTreatment/injection/", 0.3f, 1, false);
                       music.playEffect("sounds/injectionexpressions.mp3", false);
                   }),
                   wait(2), call([this] { syringe()->runAction(moveTo(0.5, kSyringeHome)); }),
                   wait(0.5), call([this] {
                       music.playEffect("sounds/bandagestr.mp3", false);
                       syringe()->setPicture("HorseTreatment/Button/3.png");
                       explosion->restart();
                       advance(Step::BandageOffered);
                   })}));
}

// ---- bandage: the end of the visit ----

void GamePlaySceneHorseTreatment::offerBandage() { offer(music, toolButtons[3]); }

void GamePlaySceneHorseTreatment::bandageSequence() {
    take(music, toolButtons[3]);
    stethoscopeParts[3]->setVisible(true);
    music.playEffect("sounds/bandage-apply.mp3", false);
    // The popup shows after 1 second and is told to hide at 3. The step is already Finished, so
    // another tap on the bandage has no effect.
    runAction(seq({wait(1), call([this] { showStarPopup(); }), wait(2), call([this] { hideStarPopup(15.0f); })}));
}
