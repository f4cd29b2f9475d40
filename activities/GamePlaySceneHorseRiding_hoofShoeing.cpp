// The hoof phase of the riding scene: the shoe is dragged onto the hoof, the nails tool sets six
// nails, the hammer is taken from its button and dragged onto the first nail, drives three nails
// by itself, and one more tap on it drives the last three; then the close-up closes and the
// star popup ends the activity.
#include <string>

#include "activities/ActivityTools.h"
#include "activities/GamePlaySceneHorseRiding.h"
#include "app/Placing.h"
#include "app/Steps.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Transform.h"
#include "engine/content/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/ui/Menu.h"

using namespace steps;

namespace {
// Three places only: the fourth slot is not needed here and stays off screen where closeDressing
// left it.
constexpr std::array<eng::Vec2, 3> kHoofSlotPlaces{eng::Vec2{63, 438}, {63, 307}, {63, 177}};
constexpr std::array<eng::Vec2, 3> kHoofToolPlaces{eng::Vec2{67, 443}, {64, 310}, {69, 184}};
// The hammer starts here, returns here when let go early, and ends here after nail 6.
constexpr eng::Vec2 kHammerHome{56, 144};
// Where the dragged hammer lands when it meets nail 1, and where a tap on it sends it for nail 4.
constexpr eng::Vec2 kHammerAtNail1{263, 180};
// The hammer stays at nail 3 while it waits for the tap, so this place is reached from
// secondHammering and not from the stroke table.
constexpr eng::Vec2 kHammerAtNail4{399, 92};

// The swing of the hammer on each nail, and where it goes once that nail is in.
struct NailStroke {
    // Turned by this much and back again in each swing.
    float angle;
    // When false, the hammer stays put and the place below is not used.
    bool moves;
    eng::Vec2 then;
};
// Each place is where the hammer must stand for the following nail: after nail 1 it goes to (287,
// 131) to strike nail 2. Nail 3 has no move because the child's tap comes next, and nail 6 sends
// the hammer home.
constexpr std::array<NailStroke, 6> kStrokes{NailStroke{9.89f, true, {287, 131}}, {7.48f, true, {310, 91}},
                                             {9.48f, false, {}},                  {8.77f, true, {431, 127}},
                                             {8.83f, true, {443, 174}},           {5.43f, true, kHammerHome}};

using activityTools::numbered;
using activityTools::nth;
eng::TimedActionPtr slideTo(double seconds, eng::Vec2 to) { return eng::Eased::elasticInOut(moveTo(seconds, to), 0.3); }
eng::TimedActionPtr scaleTo(double seconds, float scale) { return std::make_shared<eng::ScaleTo>(seconds, scale); }
}  // namespace

// Creates the nodes of the hoof phase during init, hidden or off screen, so that the later steps
// only show, move or scale them. Nails are at z 6, over the hoof at 5, with their heads and the
// hammer at 7.
void GamePlaySceneHorseRiding::createHoofNodes() {
    for (int n = 1; n <= 6; ++n) {
        auto bar = eng::ProgressBar::create("HorseRideing/legzoom/nail.png");
        bar->setMidpoint({0, 0});
        bar->setBarChangeRate({1, 1});
        // The bar is the picture of the nail, whole at 100; strikeNail runs it down to 50 as the
        // nail goes in.
        bar->setPercentage(100);
        bar->setPosition(nailBarPositions[nth(n)]);
        bar->setVisible(false);
        nailBars[nth(n)] = bar.get();
        addChild(bar, 6, "nailBars" + std::to_string(n));
    }
    // View 1 is the bare hoof. View 2 shows the shoe fitted and, while still hidden, is the target
    // the dragged shoe is tested against.
    for (int n = 1; n <= 2; ++n) {
        auto view = eng::Sprite::create(numbered("HorseRideing/legzoom/Khuar/", n));
        view->setPosition(hoofViewPositions[nth(n)]);
        view->setVisible(false);
        hoofViews[nth(n)] = view.get();
        addChild(view, 5, "hoofViews" + std::to_string(n));
    }
    // The bare hoof waits at size 0 and grows when the hoof close-up opens.
    hoofViews[0]->setVisible(true);
    hoofViews[0]->runAction(scaleTo(0, 0));
    for (int n = 1; n <= 3; ++n) {
        hoofTools[nth(n)] = placeSprite(this, numbered("HorseRideing/legzoom/ButtonSprite/", n), hoofToolStarts[nth(n)],
                                       5, "hoofTools" + std::to_string(n));
    }
    for (int n = 1; n <= 6; ++n) {
        auto head = eng::Sprite::create("HorseRideing/legzoom/nailtok.png");
        head->setPosition(nailHeadPositions[nth(n)]);
        head->setVisible(false);
        nailHeads[nth(n)] = head.get();
        addChild(head, 7, "nailHeads" + std::to_string(n));
    }
    auto hammerSprite = eng::Sprite::create("HorseRideing/legzoom/Hammer.png");
    // Positions given to the hammer refer to this point near its lower left corner, and its swing
    // turns about it, so the places above depend on it.
    hammerSprite->setAnchor({0.15f, 0});
    hammerSprite->setPosition(kHammerHome);
    hammerSprite->setVisible(false);
    hammer = hammerSprite.get();
    addChild(hammerSprite, 7, "hammer");
}

// Opens the hoof close-up with the background and slots left over from the belt phase. The tools
// come in after 1 s, the slowest in 1.5 s, and the shoe is offered at 3 s, half a second after
// they have settled.
void GamePlaySceneHorseRiding::openHoof() {
    zoomButtons[1]->setEnabled(false);
    activityTools::take(music, zoomButtons[1]);
    // Growing it is enough: it is still visible, only shrunk to 0 by closeDressing.
    zoomBackground->runAction(scaleTo(1.0, 1));
    hoofViews[0]->runAction(scaleTo(1.0, 1));
    runAction(seq({wait(1.0), call([this] {
                       music.playEffect("sounds/foot-zoomin.mp3", false);
                       for (int n = 1; n <= 3; ++n) {
                           const double seconds = 0.5 * n;
                           toolSlots[nth(n)]->runAction(slideTo(seconds, kHoofSlotPlaces[nth(n)]));
                           hoofTools[nth(n)]->runAction(slideTo(seconds, kHoofToolPlaces[nth(n)]));
                       }
                   }),
                   wait(2.0), call([this] {
                       burst();
                       advance(Step::ShoeOffered);
                       music.playEffect("sounds/put-steel.mp3", false);
                   })}));
}

void GamePlaySceneHorseRiding::offerShoe() { pulse(hoofTools[0]); }

void GamePlaySceneHorseRiding::takeShoe() { activityTools::take(music, hoofTools[0]); }

// The shoe is on the hoof; the nails tool is offered a second later.
void GamePlaySceneHorseRiding::fitShoe() {
    // The dragged shoe vanishes and the hoof view with the shoe takes its place. In the second
    // that follows no touch handler accepts the step, so a touch has no effect.
    hoofTools[0]->setVisible(false);
    hoofViews[1]->setVisible(true);
    runAction(seq({wait(1.0), call([this] {
                       advance(Step::NailsOffered);
                       music.playEffect("sounds/nailsstr.mp3", false);
                   })}));
}

void GamePlaySceneHorseRiding::offerNails() { pulse(hoofTools[1]); }

// The six nails show in the hoof; the hammer button is offered a second later.
void GamePlaySceneHorseRiding::setNails() {
    // The nails tool is tapped, not dragged, and remains in the column; its six nails appear
    // together.
    activityTools::take(music, hoofTools[1]);
    for (auto* bar : nailBars) bar->setVisible(true);
    music.playEffect("sounds/nailapply.mp3", false);
    runAction(seq({wait(1.0), call([this] {
                       burst();
                       advance(Step::HammerButtonOffered);
                       music.playEffect("sounds/hammerstr.mp3", false);
                   })}));
}

void GamePlaySceneHorseRiding::offerHammerButton() { pulse(hoofTools[2]); }

// Swaps the button picture for the hammer at the same spot. returnHammer and the end of
// secondHammering undo the swap.
void GamePlaySceneHorseRiding::bringHammerOut() {
    activityTools::take(music, hoofTools[2]);
    hoofTools[2]->setVisible(false);
    hammer->setPosition(kHammerHome);
    hammer->setVisible(true);
}

void GamePlaySceneHorseRiding::takeHammer() { activityTools::take(music, hammer); }

// Let go short of the nail: back to the column, and the button has to be tapped again.
void GamePlaySceneHorseRiding::returnHammer() {
    activityTools::flyHome(hammer, kHammerHome);
    // The wait covers the flight home. HammerReturning accepts no touch, so unlike the shoe the
    // hammer cannot be caught on the way, and the swap back to the button is not disturbed.
    runAction(seq({wait(0.3), call([this] {
                       hammer->setVisible(false);
                       hoofTools[2]->setVisible(true);
                       advance(Step::HammerButtonOffered);
                   })}));
}

void GamePlaySceneHorseRiding::offerLastNails() { pulse(hammer); }

// The tests run one after another on the live step, so an earlier one can open the way for a later
// one within the same touch. The result tells whether a tool was taken or the last hammering
// started; sceneTouchBegan does not use it.
bool GamePlaySceneHorseRiding::hoofTouchBegan(eng::Vec2 point) {
    if ((step == Step::ShoeOffered || step == Step::ShoeHeld) && activityTools::hits(hoofTools[0], point)) {
        advance(Step::ShoeHeld);
        return true;
    }
    if (step == Step::NailsOffered && activityTools::hits(hoofTools[1], point)) advance(Step::NailsSet);
    // The hammer comes out where the button was, so the same touch may already hold it.
    if (step == Step::HammerButtonOffered && activityTools::hits(hoofTools[2], point)) advance(Step::HammerOut);
    // HammerOut covers a touch on the button that missed the hammer: a second touch can then take
    // it.
    if ((step == Step::HammerOut || step == Step::HammerHeld) && activityTools::hits(hammer, point)) {
        advance(Step::HammerHeld);
        return true;
    }
    // Here a tap is enough; the hammer finds nails 4 to 6 without being dragged.
    if (step == Step::LastNailsOffered && activityTools::hits(hammer, point)) {
        advance(Step::Finished);
        return true;
    }
    return false;
}

void GamePlaySceneHorseRiding::hoofTouchMoved(eng::Vec2 point) {
    if (step == Step::ShoeHeld) {
        hoofTools[0]->setPosition(point);
        // As with the belt pieces, contact ends the drag at once, with the finger still down.
        if (activityTools::overlaps(hoofTools[0], hoofViews[1])) advance(Step::ShoeFitted);
    }
    if (step == Step::HammerHeld) {
        hammer->setPosition(point);
        if (activityTools::overlaps(hammer, nailBars[0])) {
            // The 0.3 s move matches the wait at the start of firstHammering, so the first blow
            // falls when the hammer is in place. Leaving HammerHeld stops the finger from pulling
            // it away.
            hammer->runAction(moveTo(0.3, kHammerAtNail1));
            advance(Step::Hammering);
        }
    }
}

// Acts only on a tool still held. One that reached its target has already changed the step, so
// lifting the finger leaves it there.
void GamePlaySceneHorseRiding::hoofTouchEnded() {
    if (step == Step::ShoeHeld) {
        activityTools::flyHome(hoofTools[0], kHoofToolPlaces[0]);
        advance(Step::ShoeOffered);
    }
    if (step == Step::HammerHeld) advance(Step::HammerReturning);
}

// Starts the sound, swing and sinking of one nail, numbered 1 to 6. The sound loops and the swing
// repeats without end, so finishNail must follow to stop both.
void GamePlaySceneHorseRiding::strikeNail(int nail) {
    const float angle = kStrokes[nth(nail)].angle;
    music.playEffect("sounds/Hammerapply.mp3", true);
    // One swing takes 0.6 s, out and back, which gives five swings in the 3 s before finishNail.
    hammer->runAction(forever(seq({rotateBy(0.3, angle), rotateBy(0.3, -angle)})));
    // The nail shortens to half while sliding right and down: nail 1 goes from (377, 222) to (407,
    // 192). The 3 s must agree with the waits between strikeNail and finishNail.
    nailBars[nth(nail)]->runAction(
        together({std::make_shared<eng::ProgressFromTo>(3.0, 100.0f, 50.0f), moveBy(3.0, {30, -30})}));
}

// Ends the blows on one nail, replaces the nail with its head and sends the hammer on.
void GamePlaySceneHorseRiding::finishNail(int nail) {
    music.stopAllEffect();
    // Comes before the move at the end, which it would otherwise cancel as well.
    hammer->stopAllActions();
    // The swing may have been stopped partway, so the hammer is set straight before the next nail.
    hammer->setRotation(0);
    nailHeads[nth(nail)]->setVisible(true);
    nailBars[nth(nail)]->setVisible(false);
    const NailStroke& stroke = kStrokes[nth(nail)];
    if (stroke.moves) hammer->runAction(moveTo(0.3, stroke.then));
}

// Hammers nails 1 to 3 without touches: 0.3 to 3.3 s, 3.8 to 6.8 s and 7.3 to 10.3 s, with the tap
// offered at 11.3 s. The 0.5 s pauses leave room for the 0.3 s move to the next nail.
void GamePlaySceneHorseRiding::firstHammering() {
    runAction(seq({wait(0.3), call([this] { strikeNail(1); }), wait(3.0), call([this] { finishNail(1); }),
                   wait(0.5), call([this] { strikeNail(2); }), wait(3.0), call([this] { finishNail(2); }),
                   wait(0.5), call([this] { strikeNail(3); }), wait(3.0), call([this] { finishNail(3); }),
                   wait(1.0), call([this] {
                       burst();
                       advance(Step::LastNailsOffered);
                   })}));
}

// Runs from the tap to the end of the activity on one sequence. Nail 4 is struck from 1 to 4 s,
// nail 5 from 4.5 to 7.5 s and nail 6 from 8 to 11 s. No touch handler accepts Finished, so
// nothing in the close-up can be picked up meanwhile.
void GamePlaySceneHorseRiding::secondHammering() {
    activityTools::take(music, hammer);
    // Takes the same 1 s as the first wait below, so the hammer has arrived when the blows begin.
    hammer->runAction(moveTo(1.0, kHammerAtNail4));
    runAction(seq({wait(1.0), call([this] { strikeNail(4); }), wait(3.0), call([this] { finishNail(4); }),
                   wait(0.5), call([this] { strikeNail(5); }), wait(3.0), call([this] { finishNail(5); }),
                   wait(0.5), call([this] { strikeNail(6); }), wait(3.0), call([this] { finishNail(6); }),
                   wait(0.3), call([this] {
                       // The 0.3 s before this lets the hammer get home; then the button picture
                       // returns, so that it can leave with the rest of the column.
                       hammer->setVisible(false);
                       hoofTools[2]->setVisible(true);
                   }),
                   wait(1.0), call([this] {
                       // The column leaves; the shoe tool was used up on the hoof.
                       for (int n = 1; n <= 3; ++n) toolSlots[nth(n)]->runAction(moveBy(1.0, {-300, 0}));
                       // Moved by the same distance and time as the slots, so each tool leaves
                       // together with its slot.
                       hoofTools[1]->runAction(moveBy(1.0, {-300, 0}));
                       hoofTools[2]->runAction(moveBy(1.0, {-300, 0}));
                       music.playEffect("sounds/move-horse-dress-2.mp3", false);
                   }),
                   wait(1.0), call([this] {
                       // The nail bars need no shrinking, since finishNail has hidden each of
                       // them. This takes 0.5 s, and the star popup follows after 1 s, when the
                       // close-up is gone.
                       zoomBackground->runAction(scaleTo(0.5, 0));
                       for (auto* view : hoofViews) view->runAction(scaleTo(0.5, 0));
                       for (auto* head : nailHeads) head->runAction(scaleTo(0.5, 0));
                       music.playEffect("sounds/ridingexpressiosn.mp3", false);
                   }),
                   wait(1.0), call([this] { showStarPopup(); }), wait(2.0), call([this] { hideStarPopup(20.0f); })}));
}
