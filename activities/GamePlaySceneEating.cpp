/*
 * Plays a feeding story as a chain of steps driven by taps and timed sequences. init builds the
 * nodes and starts the arrival; from then on a tap counts only when the current step waits for the
 * node it hits, and advance records the next step and starts its function. The timed steps run a
 * sequence on the layer whose last call advances again, except the final one, which ends with the
 * star popup. `meal` sends pouring and eating round twice before the trough comes.
 */
#include "activities/GamePlaySceneEating.h"

#include <cstdint>
#include <memory>
#include <string>

#include "activities/ActivityTools.h"
#include "app/Placing.h"
#include "app/Steps.h"
#include "engine/actions/Transform.h"
#include "engine/content/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"

using namespace steps;

namespace {
constexpr eng::Vec2 kBasketStart{-200, 117};
constexpr eng::Vec2 kBasketReady{90, 117};
constexpr eng::Vec2 kBasketOverTray{331.5f, 263.5f};
constexpr eng::Vec2 kBasketBack{90, 116.5f};
// Added on the way to the tray and taken off on the way back, so the basket stands straight again.
constexpr float kBasketTilt = 44.69f;
constexpr eng::Vec2 kCloud3Gone{-643, 436};
const char* const kThunder = "sounds/Thunder- Sounds.mp3";

using activityTools::numbered;

eng::TimedActionPtr scaleTo(double seconds, float s) { return std::make_shared<eng::ScaleTo>(seconds, s); }
eng::TimedActionPtr fadeTo(double seconds, std::uint8_t o) { return std::make_shared<eng::FadeTo>(seconds, o); }
}  // namespace

// The name must match a table row exactly; otherwise the layer gets the empty row, which has no
// neighbours and so no forward button.
GamePlaySceneEating::GamePlaySceneEating() : ActivityLayer(activityNamed("GamePlaySceneEating")) {}

std::shared_ptr<eng::Scene> GamePlaySceneEating::createScene() { return wrapInScene<GamePlaySceneEating>(); }

std::shared_ptr<GamePlaySceneEating> GamePlaySceneEating::create(eng::PhysicsWorld* world) {
    return makeLayer<GamePlaySceneEating>(world);
}

bool GamePlaySceneEating::init(eng::PhysicsWorld* physics) {
    if (!openFrame(physics)) return false;
    // Comes before the calls below, which already use the clouds, horse and basket. The hint hand
    // and explosion follow in closeFrame, in time for the first step that needs them.
    buildContent();
    driftCloud();
    horse->runAction(moveTo(1, {675.5f, 295}));
    arrive();
    idleSounds();
    closeFrame([this] {
        auto shower = eng::ParticleSystem::create("HorseEating/Rain.plist");
        shower->setPosition(480, 660);
        shower->stop();
        rain = shower.get();
        addChild(shower, 10, "rain");

        auto hay = eng::ParticleSystem::create("HorseEating/grassfallen.plist");
        hay->setPosition(394, 262);
        hay->stop();
        grassFall = hay.get();
        addChild(hay, 2, "grassFall");
    });
    return true;
}

void GamePlaySceneEating::buildContent() {
    background = placeSprite(this, "HorseEating/bg.png", {480, 320}, 0, "background");

    for (std::size_t i = 0; i < clouds.size(); ++i) {
        clouds[i] = placeSprite(this, numbered("HorseEating/cloud/", static_cast<int>(i) + 1), cloudPositions[i], -1,
                                "clouds" + std::to_string(i + 1));
    }
    // The low cloud stands in front of the meadow.
    clouds[3]->setLocalZ(1);

    horse = placeSprite(this, "HorseEating/horse/1.png", {1200, 295}, 4, "horse");

    horseEyeClosed = placeSprite(horse, "HorseEating/horseeyeclose.png", {88.5f, 417.5f}, 4, "horseEyeClosed");
    music.eyeBlink(horseEyeClosed, 0.07f);

    feedTray = placeSprite(this, numbered("HorseEating/NormalThing/", 1), thingPositions[0], 1, "feedTray");

    waterTrough = placeSprite(this, numbered("HorseEating/NormalThing/", 2), thingPositions[1], 1, "waterTrough");

    troughWater = placeSprite(waterTrough, "HorseEating/water.png", {82, 67}, 4, "troughWater");

    // Both heaps lie at the same place with scale 0; pour lets the one for the current meal grow.
    for (std::size_t i = 0; i < grassHeaps.size(); ++i) {
        auto heap = eng::Sprite::create(numbered("HorseEating/GrassInTokri/", static_cast<int>(i) + 1));
        heap->setPosition(heapPositions[i]);
        heap->setScale(0);
        grassHeaps[i] = heap.get();
        addChild(heap, 2, "grassHeaps" + std::to_string(i + 1));
    }

    for (std::size_t i = 0; i < dustSprites.size(); ++i) {
        auto dust = eng::Sprite::create(numbered("HorseEating/Dust/", static_cast<int>(i) + 1));
        dust->setPosition(dustPositions[i]);
        // Dust 1 and 2 fade in on the horse later; dust 3 drops in from above the top edge.
        dust->setOpacity(i < 2 ? 0 : 255);
        dustSprites[i] = dust.get();
        addChild(dust, 5, "dustSprites" + std::to_string(i + 1));
    }

    grassBasket = placeSprite(this, "HorseEating/GrassTokri/1.png", kBasketStart, 4, "grassBasket");
}

void GamePlaySceneEating::driftCloud() {
    eng::Sprite* cloud = clouds[2];
    const eng::Vec2 home = cloudPositions[2];
    // One round takes 20 s: 15 s from x 1441 to x -643, a jump back, then 5 s of waiting. The
    // lambda takes copies because it runs long after this function has returned.
    cloud->runAction(forever(seq({moveTo(15, kCloud3Gone), call([cloud, home] { cloud->setPosition(home); }), wait(5)})));
}

void GamePlaySceneEating::arrive() {
    // The basket slides in; the step opens from the layer so that leaving cancels it.
    grassBasket->runAction(seq({wait(1), glideTo(1, kBasketReady)}));
    // 2 s is the basket's 1 s wait plus its 1 s slide, so change them together.
    runAction(seq({wait(2), call([this] { advance(Step::BasketOffered); })}));
}

void GamePlaySceneEating::idleSounds() {
    runAction(forever(seq({wait(5), call([this] {
                               const int variant = eng::Engine::current()->random.next() % 2;
                               music.playEffect("sounds/HorseExpression/" + std::to_string(variant) + ".mp3", false);
                           })})));
}

void GamePlaySceneEating::burst() {
    explosion->setPosition(480, 320);
    explosion->restart();
}

// ---- the steps ----

void GamePlaySceneEating::advance(Step next) {
    // Set before the step's function starts, so a further tap is already tested against the new
    // step; during Pouring, Eating, TroughComing and Drinking no tap matches.
    step = next;
    switch (next) {
        case Step::Arriving: break;
        case Step::BasketOffered: offerBasket(); break;
        case Step::Pouring: pour(); break;
        case Step::MealOffered: offerMeal(); break;
        case Step::Eating: eat(); break;
        case Step::TroughOffered: offerTrough(); break;
        case Step::TroughComing: bringWater(); break;
        case Step::DrinkOffered: offerDrink(); break;
        case Step::Drinking: drinkAndRain(); break;
    }
}

bool GamePlaySceneEating::sceneTouchBegan(eng::Vec2 at) {
    using activityTools::hits;
    // At most one branch runs, so one touch moves the story one step at most. `at` is in layer
    // coordinates and hits expects scene coordinates; the two agree while the layer stands
    // unscaled at the scene's origin.
    if (step == Step::BasketOffered && hits(grassBasket, at)) advance(Step::Pouring);
    else if (step == Step::MealOffered && hits(horse, at)) advance(Step::Eating);
    else if (step == Step::TroughOffered && hits(waterTrough, at)) advance(Step::TroughComing);
    else if (step == Step::DrinkOffered && hits(horse, at)) advance(Step::Drinking);
    return true;
}

void GamePlaySceneEating::offerBasket() {
    activityTools::offer(music, grassBasket);
    music.playEffect("sounds/grassstr.mp3", false);
}

// The basket tilts over the tray and pours; the meal's heap grows (the second meal is green).
void GamePlaySceneEating::pour() {
    activityTools::take(music, grassBasket);
    grassBasket->runAction(together({moveTo(1, kBasketOverTray), rotateBy(1, kBasketTilt)}));
    // Meal 1 gives index 0 and meal 2 index 1; any other value would reach outside the array.
    eng::Sprite* grows = grassHeaps[activityTools::nth(meal)];
    const bool greenGrass = meal == 2;
    // Counted from the tap: the grass falls at 1.2 s, the heap grows from 2.2 to 5.2 s, the basket
    // turns back at 5.2 s, slides out from 6.2 to 6.7 s, and then the meal is offered. The heap's
    // own 1 + 3 s must match the 4 s wait here, or the pouring ends before the heap is full.
    runAction(seq({wait(1.2), call([this, grows, greenGrass] {
                       if (greenGrass) grassFall->setTexture(eng::Engine::current()->textures.get("HorseEating/greengarss.png"));
                       grassFall->restart();
                       music.playEffect("sounds/pour.mp3", true);
                       grows->runAction(seq({wait(1), scaleTo(3, 1)}));
                   }),
                   wait(4), call([this] {
                       music.stopAllEffect();
                       grassFall->stop();
                       grassBasket->runAction(together({moveTo(1, kBasketBack), rotateBy(1, -kBasketTilt)}));
                   }),
                   wait(1), call([this] { grassBasket->runAction(moveBy(0.5, {-300, 0})); }),
                   wait(0.5), call([this] {
                       burst();
                       // Changed while the basket is out at x -210, so it comes back with the new
                       // picture; after the second pouring this sets the same one again.
                       grassBasket->setPicture("HorseEating/GrassTokri/2.png");
                       advance(Step::MealOffered);
                   })}));
}

void GamePlaySceneEating::offerMeal() { hintHand->setVisible(true); }

// The horse eats from the tray; after the first meal the basket comes back, after the second
// the tray leaves and the trough comes.
void GamePlaySceneEating::eat() {
    const bool firstMeal = meal == 1;
    hintHand->setVisible(false);
    horseEyeClosed->setVisible(false);
    music.playAnimation(horse, 81, "HorseEating/horse/", 0.2f, 1, false);
    // Eating is heard from 10.2 to 12.2 s, the props change at 18.5 s and the next step opens at
    // 19.5 s.
    runAction(seq({wait(10.2), call([this] { music.playEffect("sounds/grasseat1.mp3", true); }),
                   wait(2), call([this] { music.stopAllEffect(); }),
                   wait(6.3), call([this, firstMeal] {
                       burst();
                       if (firstMeal) {
                           // The return takes the same 1 s as the wait that follows, so the basket
                           // is in place when it is offered.
                           grassBasket->runAction(eng::Eased::circleInOut(moveTo(1, kBasketBack)));
                           grassHeaps[0]->runAction(scaleTo(1, 0));
                       } else {
                           waterTrough->runAction(eng::Eased::circleInOut(moveTo(1, {90, 57.5f})));
                           feedTray->runAction(moveBy(1, {0, -300}));
                           grassHeaps[1]->runAction(moveBy(1, {0, -300}));
                       }
                   }),
                   wait(1), call([this, firstMeal] {
                       horseEyeClosed->setVisible(true);
                       if (firstMeal) {
                           // pour reads this at the next tap, to choose the heap and the green
                           // texture.
                           meal = 2;
                           advance(Step::BasketOffered);
                       } else {
                           advance(Step::TroughOffered);
                       }
                   })}));
}

void GamePlaySceneEating::offerTrough() {
    activityTools::offer(music, waterTrough);
    music.playEffect("sounds/waterwellstr.mp3", false);
}

void GamePlaySceneEating::bringWater() {
    activityTools::take(music, waterTrough);
    waterTrough->runAction(glideTo(1, {487, 58}));
    runAction(seq({wait(1), call([this] { advance(Step::DrinkOffered); })}));
}

void GamePlaySceneEating::offerDrink() { hintHand->setVisible(true); }

void GamePlaySceneEating::drinkAndRain() {
    hintHand->setVisible(false);
    horseEyeClosed->setVisible(false);
    music.playAnimation(horse, 81, "HorseEating/horse/", 0.2f, 1, false);
    // Counted from the tap: drinking at 9.2 s, rain at 10.7 s, dust and thunder at 11.7 s, popup
    // at 14.7 s, popup hidden at 16.7 s. No advance follows, so the step stays Drinking and
    // further taps on the nodes change nothing.
    runAction(seq({wait(9.2), call([this] {
                       music.playEffect("sounds/waterdrink.mp3", true);
                       // The drift repeats forever and would go on moving the cloud after
                       // setPosition, so it is stopped first.
                       clouds[2]->stopAllActions();
                       clouds[2]->setPosition(cloudPositions[2]);
                       clouds[1]->runAction(moveTo(2, {480, 492}));
                       troughWater->runAction(scaleTo(7.2, 0.9f));
                   }),
                   wait(1.5), call([this] {
                       // Stop first, then play: the other way round the rain sound would be
                       // silenced along with the drinking.
                       music.stopAllEffect();
                       music.playEffect("sounds/rain.mp3", true);
                       rain->restart();
                   }),
                   wait(1), call([this] {
                       dustSprites[0]->runAction(fadeTo(1, 255));
                       dustSprites[1]->runAction(fadeTo(1, 255));
                       music.playEffect(kThunder, false);
                       dustSprites[2]->runAction(together({moveTo(1, {810, 362.5f}), rotateBy(1, 360)}));
                   }),
                   wait(3), call([this] {
                       horseEyeClosed->setVisible(true);
                       // The row names no endSound, so the closing call after this one passes its
                       // own sound.
                       showStarPopup(kThunder);
                   }),
                   wait(2), call([this] { hideStarPopup("sounds/apply-on-completion-popup.mp3", 20.0f); })}));
}
