#include "activities/GamePlaySceneHurtMaking.h"

#include <string>

#include "activities/ActivityTools.h"
#include "app/Placing.h"
#include "app/Steps.h"
#include "engine/content/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Menu.h"

using namespace steps;

namespace {
constexpr eng::Vec2 kHammerHome{72, 313};
constexpr eng::Vec2 kBrushHome{67, 260.5f};

using activityTools::numbered;
}  // namespace

GamePlaySceneHurtMaking::GamePlaySceneHurtMaking() : ActivityLayer(activityNamed("GamePlaySceneHurtMaking")) {}

std::shared_ptr<eng::Scene> GamePlaySceneHurtMaking::createScene() { return wrapInScene<GamePlaySceneHurtMaking>(); }

std::shared_ptr<GamePlaySceneHurtMaking> GamePlaySceneHurtMaking::create(eng::PhysicsWorld* world) {
    auto layer = eng::Node::make<GamePlaySceneHurtMaking>();
    layer->hutPartPositions = {eng::Vec2{520, 349}, {517.5f, 242.5f}, {520, 568}, {775, 128},
                               {269, 128},          {775, 128},       {269, 128}};
    layer->toolButtonPositions.fill({60, 760});
    layer->toolIconPositions = {eng::Vec2{-200, 384}, {-200, 260.5f}};
    layer->nailPositions = {eng::Vec2{210, 267}, {834, 267}};
    if (!layer->init(world)) return nullptr;
    return layer;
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
    walkHorses();

    for (int i = 0; i < 7; ++i) {
        auto part = eng::Sprite::create(numbered("hutmaking/ApplyThing/", i + 1));
        part->setPosition(hutPartPositions[static_cast<std::size_t>(i)]);
        if (i < 5) part->setVisible(false);
        else part->setOpacity(0);
        hutParts[static_cast<std::size_t>(i)] = part.get();
        addChild(part, i < 3 ? 2 : 4, "hutParts" + std::to_string(i + 1));
    }

    hammerIcon = placeSprite(this, "hutmaking/ButtonThing/1.png", toolIconPositions[0], 7, "hammerIcon");
    brushIcon = placeSprite(this, "hutmaking/ButtonThing/2.png", toolIconPositions[1], 7, "brushIcon");

    for (int i = 0; i < 2; ++i) hintHands[static_cast<std::size_t>(i)] = makeHintHand("hintHands" + std::to_string(i + 1));
    hintHand = hintHands[0];

    auto hammerSprite = eng::Sprite::create("hutmaking/Hammer.png");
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
        spray->stop();
        paintSpray = spray.get();
        paintBrush->addChild(spray, -1, "paintSpray");
    });
    return true;
}

void GamePlaySceneHurtMaking::walkHorses() {
    struct Walk {
        double delayBefore, seconds, waitAfter;
    };
    const Walk walks[3] = {{0, 20, 2}, {1, 25, 2}, {2, 25, 3}};
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* horse = walkingHorses[static_cast<std::size_t>(i)];
        const eng::Vec2 start = horse->position();
        music.playAnimation(horse, 13, "hutmaking/horse/", 0.1f, -1, false);
        std::vector<eng::TimedActionPtr> pass;
        if (walks[i].delayBefore > 0) pass.push_back(wait(walks[i].delayBefore));
        pass.push_back(moveTo(walks[i].seconds, {1000, start.y}));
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
        item->setEnabled(false);
        toolButtons[static_cast<std::size_t>(i)] = item.get();
        items.push_back(item);
    }
    return items;
}

void GamePlaySceneHurtMaking::loadMenuItemImage() {
    // Back, next, sound and the seven tray buttons; the tray slides in; then the ad overlay.
    buildButtonMenu();
    trayIntro();
    music.loadInterAd(this, nullptr);
}

void GamePlaySceneHurtMaking::trayIntro() {
    for (int i = 0; i < 4; ++i) toolButtons[static_cast<std::size_t>(i)]->runAction(glideTo(1, {60, 499}));
    const float fan[3] = {379, 258, 136};
    for (int i = 1; i < 4; ++i) {
        toolButtons[static_cast<std::size_t>(i)]->runAction(seq({wait(1), glideTo(1, {60, fan[i - 1]})}));
    }
    runAction(seq({wait(2), call([this] { makeLive(1); })}));
}

void GamePlaySceneHurtMaking::makeLive(int button) {
    eng::MenuImageItem* item = toolButtons[static_cast<std::size_t>(button - 1)];
    item->setEnabled(true);
    music.scaleUpDown(item, 0.3f, 1.1f, 1.0f);
}

void GamePlaySceneHurtMaking::burst() {
    explosion->setPosition(480, 320);
    explosion->restart();
}

void GamePlaySceneHurtMaking::eventHandler(eng::MenuItem* sender) {
    // Back and next are the frame's; every press stops the layer and plays the selection sound.
    for (int i = 0; i < 5; ++i) {
        if (sender == toolButtons[static_cast<std::size_t>(i)]) {
            stopAllActions();
            music.stopAllEffect();
            music.playEffect("sounds/selection.mp3", false);
            pressToolButton(i + 1);
            return;
        }
    }
    ActivityLayer::eventHandler(sender);
}

void GamePlaySceneHurtMaking::pressToolButton(int button) {
    eng::MenuImageItem* item = toolButtons[static_cast<std::size_t>(button - 1)];
    auto show = [this](int part) { hutParts[static_cast<std::size_t>(part - 1)]->setVisible(true); };
    switch (button) {
        case 1:
            music.playEffect("sounds/move-wood.mp3", false);
            music.reSetNode(item);
            item->setEnabled(false);
            show(1);
            burst();
            runAction(seq({wait(1), call([this] { makeLive(2); })}));
            break;
        case 2:
            item->setEnabled(false);
            music.playEffect("sounds/move-wood2.mp3", false);
            music.reSetNode(item);
            show(2);
            burst();
            runAction(seq({wait(1), call([this] { makeLive(3); })}));
            break;
        case 3:
            item->setEnabled(false);
            music.reSetNode(item);
            music.playEffect("sounds/move-wood.mp3", false);
            show(3);
            burst();
            runAction(seq({wait(1), call([this] { makeLive(4); })}));
            break;
        case 4:
            item->setEnabled(false);
            music.reSetNode(item);
            show(4);
            show(5);
            music.playEffect("sounds/move-wood2.mp3", false);
            burst();
            traySwap();
            break;
        case 5:
            item->setEnabled(false);
            music.reSetNode(item);
            music.playEffect("sounds/nailapply.mp3", false);
            for (int i = 0; i < 2; ++i) {
                auto nail = eng::Sprite::create("hutmaking/nail/1.png");
                nail->setPosition(nailPositions[static_cast<std::size_t>(i)]);
                nails[static_cast<std::size_t>(i)] = nail.get();
                addChild(nail, 2, "nails" + std::to_string(i + 1));
            }
            runAction(seq({wait(1), call([this] {
                               music.scaleUpDown(hammerIcon, 0.3f, 1.1f, 1.0f);
                               music.playEffect("sounds/hammerstr.mp3", false);
                               hammerIconLive1 = true;
                           })}));
            break;
        default:
            break;
    }
}

void GamePlaySceneHurtMaking::traySwap() {
    auto button = [this](int n) { return toolButtons[static_cast<std::size_t>(n - 1)]; };
    runAction(seq({wait(1), call([=, this] {
                       for (int n = 2; n <= 4; ++n) button(n)->runAction(glideTo(1, {60, 499}));
                   }),
                   wait(1), call([=, this] {
                       for (int n = 1; n <= 4; ++n) button(n)->runAction(glideTo(1, {60, 760}));
                   }),
                   wait(1), call([=, this] {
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

bool GamePlaySceneHurtMaking::sceneTouchBegan(eng::Vec2 at) {
    // Nail 1, then nail 2: the icon brings the hammer out, the hammer starts the drag.
    struct HammerFlags {
        bool& live;
        bool& shown;
        bool& dragging;
    };
    HammerFlags forNail[2] = {{hammerIconLive1, hammerShown1, draggingHammer1},
                              {hammerIconLive2, hammerShown2, draggingHammer2}};
    for (auto& f : forNail) {
        if (f.live && hammerIcon->boundingBox().contains(at)) {
            hammerIcon->setVisible(false);
            music.reSetNode(hammerIcon);
            hammer->setVisible(true);
            f.live = false;
            f.shown = true;
        }
        if (f.shown && hammer->boundingBox().contains(at)) {
            music.reSetNode(hammer);
            hintHands[0]->setVisible(true);
            f.dragging = true;
            return true;
        }
    }
    if (brushIconLive && brushIcon->boundingBox().contains(at)) {
        brushIcon->setVisible(false);
        music.reSetNode(brushIcon);
        paintBrush->setVisible(true);
        brushIconLive = false;
        brushShown = true;
    }
    if (brushShown && paintBrush->boundingBox().contains(at)) {
        music.reSetNode(paintBrush);
        hintHands[0]->setVisible(true);
        hintHands[1]->setVisible(true);
        painting = true;
        return true;
    }
    return true;
}

void GamePlaySceneHurtMaking::sceneTouchMoved(eng::Vec2 at) {
    if (draggingHammer1) {
        hammer->setPosition(at);
        if (hammer->boundingBox().intersects(nails[0]->boundingBox())) hitNail(1);
    }
    if (draggingHammer2) {
        hammer->setPosition(at);
        if (hammer->boundingBox().intersects(nails[1]->boundingBox())) hitNail(2);
    }
    if (painting) {
        paintBrush->setPosition(at);
        paintStep(hutParts[3], hutParts[5], hintHands[0], rightPainted);
        paintStep(hutParts[4], hutParts[6], hintHands[1], leftPainted);
        if (rightPainted && leftPainted) complete();
    }
}

void GamePlaySceneHurtMaking::hitNail(int nail) {
    eng::Sprite* target = nails[static_cast<std::size_t>(nail - 1)];
    if (nail == 1) {
        hintHands[0]->setVisible(false);
        hintHands[0]->setPosition(834, 320);
        hammerShown1 = false;
        draggingHammer1 = false;
        hammer->setPosition(92, 221);
    } else {
        hintHands[0]->setVisible(false);
        hammerShown2 = false;
        draggingHammer2 = false;
        hammer->setPosition(712, 215);
    }
    music.playEffect("sounds/Hammerapply.mp3", true);
    hammer->runAction(forever(seq({rotateBy(1, 11.2f), rotateBy(1, -11.2f)})));

    std::vector<eng::TimedActionPtr> after{
        wait(0.5), call([target] { target->runAction(moveBy(4, {0, -21})); }), wait(4), call([this] {
            music.stopAllEffect();
            hammer->stopAllActions();
            hammer->setRotation(0);
            hammer->runAction(moveTo(0.4, kHammerHome));
        }),
        wait(0.4)};
    if (nail == 1) {
        after.push_back(call([this] {
            hammer->setVisible(false);
            hammerIcon->setVisible(true);
            hammerIconLive2 = true;
            music.scaleUpDown(hammerIcon, 0.3f, 1.1f, 1.0f);
        }));
    } else {
        after.push_back(call([this] {
            hammer->setVisible(false);
            hammerIcon->setVisible(true);
            burst();
        }));
        after.push_back(wait(1));
        after.push_back(call([this] {
            music.scaleUpDown(brushIcon, 0.3f, 1.1f, 1.0f);
            brushIconLive = true;
        }));
    }
    runAction(seq(std::move(after)));
}

void GamePlaySceneHurtMaking::paintStep(eng::Sprite* bare, eng::Sprite* painted, eng::Sprite* hand, bool& done) {
    if (!paintBrush->boundingBox().intersects(painted->boundingBox())) return;
    hand->setVisible(false);
    if (sprayIdle) {
        paintSpray->restart();
        sprayIdle = false;
    }
    if (painted->opacity() > 239) {
        music.stopAllEffect();
        painted->setOpacity(255);
        bare->setOpacity(0);
        done = true;
        return;
    }
    ++paintMoveCount;
    if (paintMoveCount % 40 == 0) music.playEffect("sounds/paint-brushee.mp3", false);
    painted->setOpacity(static_cast<std::uint8_t>(painted->opacity() + 1));
    bare->setOpacity(static_cast<std::uint8_t>(bare->opacity() - 1));
}

void GamePlaySceneHurtMaking::complete() {
    paintSpray->stop();
    rightPainted = false;
    painting = false;
    brushIconLive = false;
    brushShown = false;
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

void GamePlaySceneHurtMaking::returnHammer(int nail) {
    bool& shown = nail == 1 ? hammerShown1 : hammerShown2;
    bool& dragging = nail == 1 ? draggingHammer1 : draggingHammer2;
    shown = false;
    dragging = false;
    hintHands[0]->setVisible(false);
    hammer->runAction(moveTo(0.4, kHammerHome));
    runAction(seq({wait(0.3), call([this, nail] {
                       hammer->setVisible(false);
                       hammerIcon->setVisible(true);
                       (nail == 1 ? hammerIconLive1 : hammerIconLive2) = true;
                       music.scaleUpDown(hammerIcon, 0.3f, 1.1f, 1.0f);
                   })}));
}

void GamePlaySceneHurtMaking::returnBrush() {
    brushShown = false;
    painting = false;
    hintHands[0]->setVisible(false);
    hintHands[1]->setVisible(false);
    paintSpray->stop();
    sprayIdle = true;
    paintBrush->runAction(moveTo(0.4, kBrushHome));
    runAction(seq({wait(0.3), call([this] {
                       paintBrush->setVisible(false);
                       brushIcon->setVisible(true);
                       brushIconLive = true;
                       music.scaleUpDown(brushIcon, 0.3f, 1.1f, 1.0f);
                   })}));
}

void GamePlaySceneHurtMaking::sceneTouchEnded(eng::Vec2) {
    if (draggingHammer1) returnHammer(1);
    if (draggingHammer2) returnHammer(2);
    if (painting) returnBrush();
}
