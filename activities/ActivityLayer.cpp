/*
 * Builds and runs the parts that the activity scenes share. A scene's init calls openFrame, adds
 * its own content and then calls closeFrame, which makes the hint hand, star popup, particles and
 * buttons that later calls use through plain pointers. Touches reach the watching faces and the
 * sparkle before the scene's own hooks, and presses of back and next come to eventHandler, which
 * asks the activity table for the neighbouring scene. A finished activity calls showStarPopup and
 * then hideStarPopup.
 */
#include "activities/ActivityLayer.h"

#include "app/CurrentEngine.h"
#include "app/SceneFrame.h"
#include "app/SceneListeners.h"
#include "app/Stars.h"
#include "app/Steps.h"
#include "engine/content/Layout.h"
#include "engine/content/ParticleSystem.h"
#include "engine/content/Timeline.h"
#include "engine/core/Engine.h"
#include "engine/core/PhysicsWorld.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"
#include "engine/ui/Menu.h"
#include "promotion/exitMenu.h"

// Both members are references into the row, not copies, so the row must outlive the layer, as the
// table's constant rows do.
ActivityLayer::ActivityLayer(const Activity& row) : activity(row), frame(row.frame) { setName(row.name); }

void ActivityLayer::setPhyWorld(eng::PhysicsWorld* physics) {
    world = physics;
    sceneFrame::addEdgeBox(this, world);
}

void ActivityLayer::registerTouchListener() { sceneListeners::touchListener(this); }

bool ActivityLayer::openFrame(eng::PhysicsWorld* physics) {
    if (!eng::Layer::init()) return false;
    engine().textures.removeAll();
    setPhyWorld(physics);
    sceneListeners::listenersAndExitPrompt(this);
    return true;
}

void ActivityLayer::closeFrame(const std::function<void()>& addSceneParticles) {
    if (frame.hintHand) hintHand = makeHintHand("hintHand");

    auto popup = eng::layout::load("levelUp.csb");
    popup->setPosition(480, 320);
    popup->setAnchor({0.5f, 0.5f});
    // Scale 0 keeps the popup out of sight until showStarPopup sets it to 1.
    popup->setScale(0);
    starPopup = popup.get();
    addChild(popup, 10, "starPopup");
    auto timeline = eng::layout::loadTimeline("levelUp.csb");
    starTimeline = timeline.get();
    // Attached once here, so that showStarPopup only has to start "starAnimation" by name.
    starPopup->runAction(timeline);

    auto burst = eng::ParticleSystem::create("particles/explosion.plist");
    burst->setPosition(480, 320);
    burst->stop();
    explosion = burst.get();
    addChild(burst, 5, "explosion");

    if (addSceneParticles) addSceneParticles();

    tinyExplosion = sceneFrame::addTouchSparkle(this);

    loadMenuItemImage();
    if (activity.frameStartsSound && *activity.startSound) music.playEffect(activity.startSound, false);
}

eng::Sprite* ActivityLayer::makeHintHand(const std::string& name) {
    auto hand = eng::Sprite::create("hand-XS.png");
    hand->setPosition(frame.hintPosition);
    music.shakeNodeEase(hand.get(), 0, 5, 0.3f);
    hand->setVisible(false);
    eng::Sprite* kept = hand.get();
    addChild(hand, frame.hintZ, name);
    return kept;
}

std::shared_ptr<eng::MenuImageItem> ActivityLayer::makeButton(const std::string& picture, eng::Vec2 position,
                                                              const std::string& name) {
    // The callback holds a bare `this`, so the item must not be pressed after the layer is gone;
    // the virtual call lets a scene's own eventHandler answer.
    auto item = eng::MenuImageItem::create(picture, picture, [this](eng::MenuItem* sender) { eventHandler(sender); });
    item->setPosition(position);
    item->setName(name);
    return item;
}

void ActivityLayer::loadMenuItemImage() {
    // Comes first because it sets buttonMenu, which the next line hands to the ad overlay when
    // adDisablesMenu is true.
    buildButtonMenu();
    music.loadInterAd(this, frame.adDisablesMenu ? buttonMenu : nullptr);
}

void ActivityLayer::buildButtonMenu() {
    std::vector<eng::MenuItemPtr> items;
    auto back = makeButton("back.png", frame.backPosition, "backButton");
    backButton = back.get();
    items.push_back(back);
    // Null only for a row outside the table; nextButton then stays null, which hideStarPopup
    // checks.
    if (sceneAfter(activity)) {
        // The last activity's forward button leads home.
        auto next = isLast(activity) ? makeButton("home.png", frame.nextPosition, "homeButton")
                                     : makeButton("next.png", frame.nextPosition, "nextButton");
        nextButton = next.get();
        items.push_back(next);
    }
    auto sound = music.getSoundButton(frame.soundPosition);
    sound->setName("soundItem");
    music.soundItem = sound.get();
    items.push_back(sound);
    for (auto& extra : extraButtons()) items.push_back(extra);

    auto menu = eng::Menu::create(items);
    menu->setName("buttonMenu");
    menu->setPosition(0, 0);
    buttonMenu = menu.get();
    addChild(menu, frame.menuZ);
}

void ActivityLayer::eventHandler(eng::MenuItem* sender) {
    sceneFrame::buttonPressed(this, music);
    // The sender is tested for null as well because nextButton can be null, and a null sender
    // would then equal it.
    if (sender && sender == backButton) {
        // Disabled before leaving, so that a second press does not start the change of scene
        // again.
        backButton->setEnabled(false);
        sceneFrame::leaveFor(music, sceneBefore(activity));
    } else if (sender && sender == nextButton) {
        nextButton->setEnabled(false);
        sceneFrame::leaveFor(music, sceneAfter(activity));
    }
}

// Replaces the earlier list and keeps pointers only, so the faces must live as long as touches can
// arrive.
void ActivityLayer::watchTheFinger(std::initializer_list<const WatchingFace*> faces) { watchers_.assign(faces); }

bool ActivityLayer::onTouchBegan(const eng::Touch& touch) {
    const eng::Vec2 at = convertToNode(touch.location);
    for (const WatchingFace* face : watchers_) face->follow(music, at);
    sceneFrame::sparkleDown(tinyExplosion, at);
    return sceneTouchBegan(at);
}

void ActivityLayer::onTouchMoved(const eng::Touch& touch) {
    const eng::Vec2 at = convertToNode(touch.location);
    for (const WatchingFace* face : watchers_) face->follow(music, at);
    sceneFrame::sparkleMove(tinyExplosion, at);
    sceneTouchMoved(at);
}

void ActivityLayer::onTouchEnded(const eng::Touch& touch) {
    sceneFrame::sparkleUp(tinyExplosion);
    for (const WatchingFace* face : watchers_) face->rest();
    sceneTouchEnded(convertToNode(touch.location));
}

void ActivityLayer::earnStar() { stars::earn(activity.name); }

void ActivityLayer::showStarPopup(const char* sound) {
    // The star is earned as the popup opens and does not wait for hideStarPopup.
    earnStar();
    music.playEffect(sound, false);
    starPopup->setScale(1);
    starTimeline->play("starAnimation", false);
}

void ActivityLayer::hideStarPopup(float swayDx) { hideStarPopup(activity.endSound, swayDx); }

void ActivityLayer::hideStarPopup(const char* sound, float swayDx) {
    // A null or empty sound is skipped, as for a row that names no endSound.
    if (sound && *sound) music.playEffect(sound, false);
    starPopup->setScale(0);
    if (nextButton) music.shakeNodeEase(nextButton, swayDx, 0, 0.3f);
}
