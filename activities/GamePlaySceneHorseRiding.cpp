/*
 * Sets up the riding scene and plays its dressing phase, in which four pieces are dragged onto the
 * horse one by one. The member step holds the state: menu presses, touches and timed sequences
 * call advance(), which records the new step and runs the function that starts it. Touch handlers
 * act only in the steps that allow them, and piece says which of the four is under way. Both
 * close-ups share this one step machine, and closing the dressing is what unlocks the second zoom
 * button.
 */
#include "activities/GamePlaySceneHorseRiding.h"

#include <string>

#include "activities/ActivityTools.h"
#include "app/Placing.h"
#include "app/Steps.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Transform.h"
#include "engine/content/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Menu.h"

using namespace steps;

namespace {
constexpr std::array<eng::Vec2, 2> kZoomButtonPlaces{eng::Vec2{72, 409}, {72, 212.5f}};
// The heights match toolSlotStarts, so the slots slide in purely sideways.
constexpr std::array<eng::Vec2, 4> kToolSlotPlaces{eng::Vec2{64, 517}, {64, 387}, {64, 258}, {64, 126}};
// Where each dressing piece waits in the column, and where it flies back to when let go.
constexpr std::array<eng::Vec2, 4> kBeltToolPlaces{eng::Vec2{70, 525.3f}, {68, 389}, {69, 263}, {64, 132}};

using activityTools::numbered;
using activityTools::nth;

// Every slide of this scene: a move-to with elastic easing of period 0.3.
eng::TimedActionPtr slideTo(double seconds, eng::Vec2 to) { return eng::Eased::elasticInOut(moveTo(seconds, to), 0.3); }
}  // namespace

GamePlaySceneHorseRiding::GamePlaySceneHorseRiding() : ActivityLayer(activityNamed("GamePlaySceneHorseRiding")) {}

std::shared_ptr<eng::Scene> GamePlaySceneHorseRiding::createScene() { return wrapInScene<GamePlaySceneHorseRiding>(); }

std::shared_ptr<GamePlaySceneHorseRiding> GamePlaySceneHorseRiding::create(eng::PhysicsWorld* world) {
    // These tables are read while init builds the scene, so they have to be filled before it runs.
    // The starts at x -200 lie off the left edge.
    return makeLayer<GamePlaySceneHorseRiding>(world, [](GamePlaySceneHorseRiding& layer) {
        layer.zoomButtonStarts = {eng::Vec2{-200, 409}, {-200, 212.5f}};
        layer.horseEyePositions = {eng::Vec2{73.5f, 448.5f}, {73.5f, 448.5f}, {76.5f, 450.5f}};
        layer.toolSlotStarts = {eng::Vec2{-200, 517}, {-200, 387}, {-200, 258}, {-200, 126}};
        layer.beltToolStarts = {eng::Vec2{-200, 526}, {-200, 389}, {-200, 263}, {-200, 132}};
        // Five shadows serve four pieces: the last piece has two, at indexes 3 and 4.
        layer.beltShadowPositions = {eng::Vec2{309.3f, 457.3f}, {514.5f, 251.5f}, {555, 287.5f}, {266, 469},
                                      {506, 186.7f}};
        layer.beltPiecePositions = {eng::Vec2{310.7f, 492.7f}, {514.5f, 251.5f}, {556.5f, 287.5f}, {265, 468}};
        layer.hoofToolStarts = {eng::Vec2{-200, 443}, {-200, 310}, {-200, 184}};
        layer.hoofViewPositions = {eng::Vec2{480, 352}, {480, 206.5f}};
        layer.nailBarPositions = {eng::Vec2{377, 222}, {389, 175}, {416, 140}, {507, 142}, {536, 175}, {546, 222}};
        layer.nailHeadPositions = {eng::Vec2{395, 203.5f}, {407, 157.5f}, {435, 124},
                                   {526, 123},           {554, 159},      {565, 205}};
    });
}

bool GamePlaySceneHorseRiding::init(eng::PhysicsWorld* physics) {
    // Has to come before any node is added, and closeFrame after them all; when it fails, nothing
    // of the scene is built.
    if (!openFrame(physics)) return false;

    auto bg = eng::Sprite::create("HorseRideing/bg.png");
    bg->setPosition(480, 320);
    background = bg.get();
    addChild(bg, -3, "background");

    auto boySprite = eng::Sprite::create("Spa/boy.png");
    boySprite->setPosition(826, 257.5f);
    boySprite->setScale(0.6003f);
    boy = boySprite.get();
    addChild(boySprite, -1, "boy");

    horse = placeSprite(this, "HorseRideing/horse.png", {540, 290.5f}, -2, "horse");

    auto dress = eng::Sprite::create("HorseRideing/dress.png");
    dress->setPosition(473, 324);
    // Stays hidden until closeDressing shows it as the result of the finished dressing.
    dress->setVisible(false);
    horseDress = dress.get();
    addChild(dress, 1, "horseDress");

    boyFace.buildBoyFace(music, boy, "boyParts");
    horseEyes.buildHorseEyes(music, horse, "HorseRideing/Horseeye/", "horseEyes", horseEyePositions);
    watchTheFinger({&horseEyes, &boyFace});

    // At depth 3 the close-up covers the horse, the boy and the dress. Slots at 4, shadows and
    // placed pieces at 5 and the draggable tools at 7 lie above it.
    auto zoom = eng::Sprite::create("HorseRideing/ZoomBelt/bg.png");
    zoom->setPosition(480, 320);
    zoom->setVisible(false);
    zoomBackground = zoom.get();
    addChild(zoom, 3, "zoomBackground");

    for (int n = 1; n <= 4; ++n) {
        toolSlots[nth(n)] =
            placeSprite(this, "HorseRideing/ButtonBack.png", toolSlotStarts[nth(n)], 4, "toolSlots" + std::to_string(n));
    }
    for (int n = 1; n <= 4; ++n) {
        beltTools[nth(n)] = placeSprite(this, numbered("HorseRideing/ZoomBelt/ButtonSprite/", n), beltToolStarts[nth(n)],
                                       7, "beltTools" + std::to_string(n));
    }
    for (int n = 1; n <= 4; ++n) {
        auto piece = eng::Sprite::create(numbered("HorseRideing/ZoomBelt/orignal/", n));
        piece->setPosition(beltPiecePositions[nth(n)]);
        // Hidden, but already at its final place: sceneTouchMoved tests the dragged tool against
        // it, and dropPiece then shows it in the tool's stead.
        piece->setVisible(false);
        beltPieces[nth(n)] = piece.get();
        addChild(piece, 5, "beltPieces" + std::to_string(n));
    }

    createHoofNodes();
    startIdleLoops();
    closeFrame();
    return true;
}

void GamePlaySceneHorseRiding::startIdleLoops() {
    // The boy talks every 19 s and an idle sound plays every 5 s, until a zoom button stops the layer.
    runAction(forever(seq({wait(5), call([this] {
                               // Both loops run on the layer itself, which is why stopAllActions
                               // in eventHandler ends them.
                               music.playAnimation(boyFace.part(3), 4, "mainMenu/lips/", 2.0f, 1, false);
                           }),
                           wait(14)})));
    runAction(forever(seq({wait(5), call([this] {
                               const int n = eng::Engine::current()->random.next() % 6;
                               music.playEffect("sounds/expressionSound/" + std::to_string(n) + ".mp3", false);
                           })})));
}

std::vector<eng::MenuItemPtr> GamePlaySceneHorseRiding::extraButtons() {
    std::vector<eng::MenuItemPtr> items;
    for (int n = 1; n <= 2; ++n) {
        auto item = makeButton(numbered("HorseRideing/button/", n), zoomButtonStarts[nth(n)],
                               "zoomButtons" + std::to_string(n));
        // Both start disabled. loadMenuItemImage enables the first and closeDressing the second,
        // so the hoof cannot be opened before the dressing is done.
        item->setEnabled(false);
        zoomButtons[nth(n)] = item.get();
        items.push_back(item);
    }
    return items;
}

void GamePlaySceneHorseRiding::loadMenuItemImage() {
    // Back, next, sound and the two zoom buttons; the first zoom button is live and slides in
    // first, the second follows still disabled; then the ad overlay.
    buildButtonMenu();
    // The zoomButtons pointers are set in extraButtons, so they have to be filled by the time
    // buildButtonMenu returns.
    zoomButtons[0]->setEnabled(true);
    pulse(zoomButtons[0]);
    zoomButtons[0]->runAction(slideTo(0.5, kZoomButtonPlaces[0]));
    zoomButtons[1]->runAction(slideTo(1.0, kZoomButtonPlaces[1]));
    music.loadInterAd(this, nullptr);
}

// Handles the two zoom buttons itself and passes every other sender, null included, to the base
// class.
void GamePlaySceneHorseRiding::eventHandler(eng::MenuItem* sender) {
    // A zoom button stops the layer (and with it the talking and idle loops) like back and next.
    const bool zoom1 = sender && sender == zoomButtons[0];
    const bool zoom2 = sender && sender == zoomButtons[1];
    if (!zoom1 && !zoom2) {
        ActivityLayer::eventHandler(sender);
        return;
    }
    // Has to come before advance: openDressing starts its timed sequence on this same layer, and
    // stopping afterwards would cancel it, so no piece would ever be offered.
    stopAllActions();
    music.stopAllEffect();
    music.playEffect("sounds/selection.mp3", false);
    advance(zoom1 ? Step::DressingOpens : Step::HoofOpens);
}

void GamePlaySceneHorseRiding::burst() { explosion->restart(); }

void GamePlaySceneHorseRiding::pulse(eng::Node* node) { activityTools::offer(music, node); }

// ---- the steps ----

void GamePlaySceneHorseRiding::advance(Step next) {
    // Set before the step's function runs, so that a function which moves on by itself leaves the
    // newer step standing. Nothing here checks that the move is allowed; that is up to the
    // callers.
    step = next;
    switch (next) {
        case Step::Riding: break;
        case Step::DressingOpens: openDressing(); break;
        case Step::PieceOffered: offerPiece(); break;
        case Step::PieceHeld: grabPiece(); break;
        case Step::PiecePlaced: dropPiece(); break;
        case Step::HoofOpens: openHoof(); break;
        case Step::ShoeOffered: offerShoe(); break;
        case Step::ShoeHeld: takeShoe(); break;
        case Step::ShoeFitted: fitShoe(); break;
        case Step::NailsOffered: offerNails(); break;
        case Step::NailsSet: setNails(); break;
        case Step::HammerButtonOffered: offerHammerButton(); break;
        case Step::HammerOut: bringHammerOut(); break;
        case Step::HammerHeld: takeHammer(); break;
        case Step::HammerReturning: returnHammer(); break;
        case Step::Hammering: firstHammering(); break;
        case Step::LastNailsOffered: offerLastNails(); break;
        case Step::Finished: secondHammering(); break;
    }
}

// ---- touches: the live steps of both phases (the frame moves the pupils and the sparkle) ----

bool GamePlaySceneHorseRiding::sceneTouchBegan(eng::Vec2 point) {
    // PieceHeld is accepted as well, so touching the piece again while it is held simply takes it
    // again. During PiecePlaced the test fails, which keeps the hidden tool from being dragged in
    // the pause before the next piece.
    if ((step == Step::PieceOffered || step == Step::PieceHeld) && activityTools::hits(beltTools[nth(piece)], point)) {
        advance(Step::PieceHeld);
        return true;
    }
    hoofTouchBegan(point);
    return true;
}

void GamePlaySceneHorseRiding::sceneTouchMoved(eng::Vec2 point) {
    if (step == Step::PieceHeld) {
        eng::Sprite* tool = beltTools[nth(piece)];
        tool->setPosition(point);
        // Touching the target is enough; the finger need not be lifted. The step then leaves
        // PieceHeld, so later moves of the same touch no longer drag the tool.
        if (activityTools::overlaps(tool, beltPieces[nth(piece)])) advance(Step::PiecePlaced);
    }
    hoofTouchMoved(point);
}

void GamePlaySceneHorseRiding::sceneTouchEnded(eng::Vec2) {
    // A piece already placed during the drag has changed the step, so lifting the finger does not
    // send it back.
    if (step == Step::PieceHeld) releasePiece();
    hoofTouchEnded();
}

// ---- dressing ----

void GamePlaySceneHorseRiding::openDressing() {
    zoomButtons[0]->setEnabled(false);
    activityTools::take(music, zoomButtons[0]);
    zoomBackground->setVisible(true);
    // The shadows are made only now, when the close-up opens, unlike the tools and pieces that
    // init prepares.
    for (int n = 1; n <= 5; ++n) {
        beltShadows[nth(n)] = placeSprite(this, numbered("HorseRideing/ZoomBelt/shdow/", n), beltShadowPositions[nth(n)],
                                         5, "beltShadows" + std::to_string(n));
    }
    // The column starts to slide after 1 s and its slowest slide takes 2 s; waiting 2.5 s lets it
    // settle before the first piece is offered at 3.5 s.
    runAction(seq({wait(1.0), call([this] { slideInBeltColumn(); }), wait(2.5), call([this] {
                       burst();
                       piece = 1;
                       advance(Step::PieceOffered);
                   })}));
}

void GamePlaySceneHorseRiding::slideInBeltColumn() {
    for (int n = 1; n <= 4; ++n) {
        // The times run 0.5, 1, 1.5 and 2 s. A slot and its tool share one time, so they travel as
        // a pair and the column fills from the top down.
        const double seconds = 0.5 * n;
        toolSlots[nth(n)]->runAction(slideTo(seconds, kToolSlotPlaces[nth(n)]));
        beltTools[nth(n)]->runAction(slideTo(seconds, kBeltToolPlaces[nth(n)]));
    }
}

void GamePlaySceneHorseRiding::offerPiece() { pulse(beltTools[nth(piece)]); }

void GamePlaySceneHorseRiding::grabPiece() {
    activityTools::take(music, beltTools[nth(piece)]);
    // The last piece's place is the hardest to find: the hand points at it while it is held.
    if (piece == 4) hintHand->setVisible(true);
}

// The piece takes its place on the horse; the next one comes a second later.
void GamePlaySceneHorseRiding::dropPiece() {
    const std::size_t i = nth(piece);
    // The last piece is handled apart: it puts the hint hand away, clears two shadows and closes
    // the close-up instead of offering another piece.
    if (piece == 4) {
        hintHand->setVisible(false);
        beltTools[i]->setVisible(false);
        beltShadows[3]->setVisible(false);
        beltShadows[4]->setVisible(false);
        beltPieces[i]->setVisible(true);
        music.playEffect("sounds/drag4.mp3", false);
        closeDressing();
        return;
    }
    // For piece 2, i is 1: tool, shadow and placed piece at index 1 change over and drag2.mp3
    // plays. One second later piece becomes 3 and is offered.
    beltTools[i]->setVisible(false);
    beltShadows[i]->setVisible(false);
    beltPieces[i]->setVisible(true);
    music.playEffect("sounds/drag" + std::to_string(piece) + ".mp3", false);
    runAction(seq({wait(1.0), call([this] {
                       // Tested before the increment, so the sparkle follows the first piece only.
                       if (piece == 1) burst();
                       ++piece;
                       advance(Step::PieceOffered);
                   })}));
}

// Let go short of its place: the piece flies back to the column and pulses again.
void GamePlaySceneHorseRiding::releasePiece() {
    // The target is the same table that slideInBeltColumn uses, so the piece returns exactly to
    // its slot. The step goes back to PieceOffered right away, which starts the pulse again
    // through offerPiece.
    activityTools::flyHome(beltTools[nth(piece)], kBeltToolPlaces[nth(piece)]);
    advance(Step::PieceOffered);
    if (piece == 4) hintHand->setVisible(false);
}

// Plays the end of the dressing as one timed sequence: slots leave at 1 s, the close-up shrinks at
// 2 s, the dressed horse appears at 3.2 s and the second zoom button comes alive at 4.2 s. step
// stays at PiecePlaced until that button is pressed.
void GamePlaySceneHorseRiding::closeDressing() {
    runAction(seq({wait(1.0), call([this] {
                       burst();
                       // Moving 300 to the left takes the slots from x 64 to -236, off the screen.
                       for (auto* slot : toolSlots) slot->runAction(moveBy(1.0, {-300, 0}));
                   }),
                   wait(1.0), call([this] {
                       // The close-up is shrunk to nothing, not hidden, so showing it again also
                       // means restoring its scale. The 1.2 s wait that follows outlasts this 1 s
                       // shrink, so the dress appears only once the view is clear.
                       zoomBackground->runAction(std::make_shared<eng::ScaleTo>(1.0, 0.0f));
                       // The loop variable piece is a sprite and hides the member piece, the
                       // number, inside this loop.
                       for (auto* piece : beltPieces) piece->runAction(std::make_shared<eng::ScaleTo>(0.8, 0.0f));
                   }),
                   wait(1.2), call([this] {
                       music.playEffect("sounds/move-horse-dress-1.mp3", false);
                       horseDress->setVisible(true);
                       burst();
                   }),
                   wait(1.0), call([this] {
                       zoomButtons[1]->setEnabled(true);
                       pulse(zoomButtons[1]);
                   })}));
}
