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
constexpr eng::Vec2 kSyringeHome{828, 343};
constexpr int kGlassMovesNeeded = 250;

using activityTools::numbered;
using activityTools::ix;
}  // namespace

GamePlaySceneHorseTreatment::GamePlaySceneHorseTreatment() : ActivityLayer(activityNamed("GamePlaySceneHorseTreatment")) {}

std::shared_ptr<eng::Scene> GamePlaySceneHorseTreatment::createScene() {
    return wrapInScene<GamePlaySceneHorseTreatment>();
}

std::shared_ptr<GamePlaySceneHorseTreatment> GamePlaySceneHorseTreatment::create(eng::PhysicsWorld* world) {
    auto layer = eng::Node::make<GamePlaySceneHorseTreatment>();
    layer->horseEyePositions = {eng::Vec2{73.5f, 448.5f}, {73.5f, 448.5f}, {76.5f, 450.5f}};
    layer->toolStartPositions = {eng::Vec2{-200, 382}, {-200, 122}, {1200, 342}, {1200, 126}};
    layer->stethoscopePositions = {eng::Vec2{594, 245.3f}, {435, 311.5f}, {666, -960}, {597, 245}};
    if (!layer->init(world)) return nullptr;
    return layer;
}

bool GamePlaySceneHorseTreatment::init(eng::PhysicsWorld* physics) {
    if (!openFrame(physics)) return false;

    // Idle horse sounds for the whole visit.
    runAction(forever(seq({wait(5), call([this] {
                               const int n = eng::Engine::current()->random.next() % 2;
                               music.playEffect("sounds/HorseExpression/" + std::to_string(n) + ".mp3", false);
                           })})));

    background = placeSprite(this, "HorseTreatment/bg.png", {480, 320}, 0, "background");
    wall = placeSprite(this, "HorseTreatment/wall.png", {474, 478}, -1, "wall");

    makeHorse();
    makeTools();
    makeXray();

    music.playEffect(activity.startSound, false);

    runAction(seq({wait(1), call([this] {
                       xrayReady = true;
                       offer(music, toolButtons[0]);
                       music.playEffect("sounds/xray-bonestr.mp3", false);
                   })}));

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
        button->runAction(eng::Eased::elasticInOut(moveTo(0.5 * (i + 1), slideTo[i]), 0.3));
    }

    for (int i = 0; i < 4; ++i) {
        stethoscopeParts[ix(i)] =
            placeSprite(this, numbered("HorseTreatment/stethoscop/", i + 1), stethoscopePositions[ix(i)], 4,
                        "stethoscopeParts" + std::to_string(i + 1));
    }
    stethoscopeParts[1]->setVisible(false);
    offer(music, stethoscopeParts[1]);
    stethoscopeParts[3]->setVisible(false);
}

void GamePlaySceneHorseTreatment::makeXray() {
    auto glass = eng::Sprite::create("HorseTreatment/xray/galss.png");
    glass->setPosition(380, -160);
    xrayGlass = glass.get();
    addChild(glass, 2, "xrayGlass");
    xrayFrame = placeSprite(this, "HorseTreatment/xray/frame.png", {320, -160}, 3, "xrayFrame");

    // The x-ray picture lines up with the horse and shows only where the glass is drawn.
    auto clip = eng::ClippingNode::create(glass);
    clip->setAlphaThreshold(0);
    clip->setPosition(0, 0);
    clip->setContentSize(xrayGlass->contentSize());
    xrayClip = clip.get();
    addChild(clip, 14, "xrayClip");
    xrayPicture = placeSprite(xrayClip, "HorseTreatment/xray/xray.png", {519, 290.5f}, 1, "xrayPicture");
}

// ---- touches ----

bool GamePlaySceneHorseTreatment::sceneTouchBegan(eng::Vec2 at) {
    if (xrayReady && hits(toolButtons[0], at)) {
        take(music, toolButtons[0]);
        xrayReady = false;
        bringGlass();
    }
    if (glassReady && hits(xrayGlass, at)) {
        take(music, xrayGlass);
        take(music, xrayFrame);
        draggingGlass = true;
        return true;
    }
    if (stethoscopeReady && hits(toolButtons[1], at)) {
        take(music, toolButtons[1]);
        stethoscopeReady = false;
        stethoscopeSequence();
    }
    if (injectionReady && hits(syringe(), at)) {
        take(music, syringe());
        hintHand->setVisible(true);
        syringe()->setPicture("HorseTreatment/injection/1.png");
        draggingInjection = true;
        return true;
    }
    if (bandageReady && hits(toolButtons[3], at)) {
        take(music, toolButtons[3]);
        bandageReady = false;
        bandageSequence();
    }
    return true;
}

void GamePlaySceneHorseTreatment::sceneTouchMoved(eng::Vec2 at) {
    if (draggingInjection) {
        syringe()->setPosition(at);
        if (overlaps(syringe(), stethoscopeParts[0])) {
            hintHand->setVisible(false);
            injectionReady = false;
            draggingInjection = false;
            injectionSequence();
        }
    }
    if (draggingGlass) {
        xrayGlass->setPosition(at);
        xrayFrame->setPosition(at);
        if (overlaps(xrayGlass, horse)) {
            xrayCount.count(music, "sounds/xray.m4a");
            if (xrayCount.moves >= kGlassMovesNeeded) glassDone();
        }
    }
}

void GamePlaySceneHorseTreatment::sceneTouchEnded(eng::Vec2) {
    if (draggingInjection) releaseSyringe();
    if (draggingGlass) releaseGlass();
}

// ---- x-ray ----

void GamePlaySceneHorseTreatment::bringGlass() {
    xrayFrame->runAction(moveTo(1, kGlassInPlace));
    xrayGlass->runAction(moveTo(1, kGlassInPlace));
    runAction(seq({wait(1), call([this] {
                       glassReady = true;
                       offer(music, xrayFrame);
                       offer(music, xrayGlass);
                   })}));
}

void GamePlaySceneHorseTreatment::glassDone() {
    music.stopAllEffect();
    glassReady = false;
    draggingGlass = false;
    xrayCount.moves = 0;
    // Down by 700, or further when the glass finished so high that its ring would still show.
    const float drop = std::max(700.0f, xrayFrame->position().y + xrayFrame->contentSize().height / 2 + 10);
    xrayFrame->runAction(moveBy(1, {0, -drop}));
    xrayGlass->runAction(moveBy(1, {0, -drop}));
    runAction(seq({wait(1), call([this] {
                       explosion->restart();
                       stethoscopeReady = true;
                       offer(music, toolButtons[1]);
                   })}));
}

void GamePlaySceneHorseTreatment::releaseGlass() {
    glassReady = false;
    draggingGlass = false;
    flyHome(xrayFrame, kGlassInPlace);
    flyHome(xrayGlass, kGlassInPlace);
    runAction(seq({wait(0.3), call([this] {
                       glassReady = true;
                       offer(music, xrayFrame);
                       offer(music, xrayGlass);
                   })}));
}

// ---- stethoscope ----

void GamePlaySceneHorseTreatment::stethoscopeSequence() {
    eng::Sprite* stethoscope = stethoscopeParts[2];
    eng::Sprite* sign = stethoscopeParts[1];
    stethoscope->runAction(moveTo(1, {666, 216}));
    runAction(seq({wait(1.2), call([this, sign] {
                       music.playEffect("sounds/sethorun.mp3", true);
                       sign->setVisible(true);
                   }),
                   wait(5), call([this, sign, stethoscope] {
                       music.stopAllEffect();
                       music.playEffect("sounds/stetholast.mp3", false);
                       sign->setVisible(false);
                       stethoscope->runAction(moveTo(1, {666, -960}));
                   }),
                   wait(1), call([this] {
                       injectionReady = true;
                       offer(music, syringe());
                   })}));
}

// ---- syringe ----

void GamePlaySceneHorseTreatment::injectionSequence() {
    syringe()->runAction(moveTo(0.3, {654, 187}));
    runAction(seq({wait(1), call([this] {
                       music.playAnimation(syringe(), 6, "HorseTreatment/injection/", 0.3f, 1, false);
                       music.playEffect("sounds/injectionexpressions.mp3", false);
                   }),
                   wait(2), call([this] { syringe()->runAction(moveTo(0.5, kSyringeHome)); }),
                   wait(0.5), call([this] {
                       music.playEffect("sounds/bandagestr.mp3", false);
                       syringe()->setPicture("HorseTreatment/Button/3.png");
                       explosion->restart();
                       bandageReady = true;
                       offer(music, toolButtons[3]);
                   })}));
}

void GamePlaySceneHorseTreatment::releaseSyringe() {
    draggingInjection = false;
    injectionReady = false;
    hintHand->setVisible(false);
    flyHome(syringe(), kSyringeHome);
    runAction(seq({wait(0.3), call([this] {
                       syringe()->setPicture("HorseTreatment/Button/3.png");
                       injectionReady = true;
                       offer(music, syringe());
                   })}));
}

// ---- bandage: the end of the visit ----

void GamePlaySceneHorseTreatment::bandageSequence() {
    stethoscopeParts[3]->setVisible(true);
    music.playEffect("sounds/bandage-apply.mp3", false);
    runAction(seq({wait(1), call([this] { showStarPopup(); }), wait(2), call([this] { hideStarPopup(15.0f); })}));
}
