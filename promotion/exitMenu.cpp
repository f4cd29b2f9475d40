#include "promotion/exitMenu.h"

#include "app/CurrentEngine.h"
#include "app/Settings.h"
#include "app/Steps.h"
#include "engine/content/Layout.h"
#include "engine/content/Timeline.h"
#include "engine/core/Engine.h"
#include "engine/input/InputRouter.h"
#include "engine/ui/Menu.h"

using namespace steps;

namespace {
template <class Key>
void setFlag(const Key& key, bool value) { Settings().write(key, value); }
}  // namespace

std::shared_ptr<exitMenu> exitMenu::createExitMenu(eng::Menu* menu, eng::Node* layer) { return create(menu, layer); }

std::shared_ptr<exitMenu> exitMenu::create(eng::Menu* menu, eng::Node* layer) {
    auto prompt = eng::Node::make<exitMenu>();
    prompt->setName("exitMenu");
    // A failed init gives the caller a null pointer instead of a half-built prompt.
    if (!prompt->init(menu, layer)) return nullptr;
    return prompt;
}

bool exitMenu::init(eng::Menu* menu, eng::Node* layer) {
    if (!eng::Layer::init()) return false;
    engine().log.debug("EM 1");
    disabledMenu = menu;
    ownerLayer = layer;
    touchListener = std::make_shared<eng::TouchListener>();
    touchListener->swallows = true;
    touchListener->onBegan = [this](const eng::Touch& t) { return onTouchBegan(t); };
    engine().input->addTouchListener(touchListener, this);
    engine().log.debug("EM 2");
    loadDefault();
    engine().log.debug("EM 14");
    return true;
}

void exitMenu::loadDefault() {
    engine().log.debug("EM 50");
    // Starts with the gate open, whatever value an earlier scene or run left in the store.
    setFlag(settingsKeys::touchState, true);
    isOpen = false;
    keyListener = std::make_shared<eng::KeyListener>();
    keyListener->onReleased = [this](int code) { onKeyReleased(code); };
    engine().input->addKeyListenerWithPriority(keyListener, 3);
    engine().log.debug("EM 51");

    auto shadeNode = eng::layout::load("Armatures/black.csb");
    shadeNode->setPosition(480, 320);
    shadeNode->setAnchor({0.5f, 0.5f});
    shadeNode->setGlobalZ(2);
    shadeNode->setVisible(false);
    // The member is a bare pointer and the owning local ends with this method, so the node must
    // stay a child for as long as shade is used. promptNode works the same way.
    shade = shadeNode.get();
    addChild(shadeNode, 0, "shade");
    engine().log.debug("EM 52");

    auto prompt = eng::layout::load("exitMenu.csb");
    prompt->setPosition(480, 320);
    prompt->setAnchor({0.5f, 0.5f});
    prompt->setGlobalZ(2);
    promptNode = prompt.get();
    addChild(prompt, 0, "promptNode");
    engine().log.debug("EM 53");

    auto timeline = eng::layout::loadTimeline("exitMenu.csb");
    promptTimeline = timeline.get();
    promptNode->runAction(timeline);
    // Holds the prompt at its first frame until a key release plays "exitIn".
    promptTimeline->gotoFrameAndPause(0);
    engine().log.debug("EM 54");

    textNode = eng::layout::child(promptNode, "text");
    // Without a "text" node the buttons are never looked up and onTouchBegan returns early, which
    // leaves the key as the only way to answer.
    if (textNode) {
        yesButton = eng::layout::child(textNode, "yes");
        noButton = eng::layout::child(textNode, "no");
    }
    engine().log.debug("EM 55");
}

// The key path passes true and clears exitVisible at once. The "no" button passes false, so the
// flag stays true for another 0.1 s and code that receives the same touch after this layer still
// reads the prompt as visible.
void exitMenu::close(bool writeVisibleAtOnce) {
    isOpen = false;
    runAction(seq({wait(1.5), call([] { setFlag(settingsKeys::touchState, true); })}));
    promptTimeline->play("exitOut", false);
    shade->setVisible(false);
    if (writeVisibleAtOnce) setFlag(settingsKeys::exitVisible, false);
    runAction(seq({wait(0.1), call([] { setFlag(settingsKeys::exitVisible, false); })}));
    if (disabledMenu) disabledMenu->setEnabled(true);
}

// Acts as a toggle on isOpen: the first release opens the prompt, the next one closes it through
// close(true).
void exitMenu::onKeyReleased(int keyCode) {
    if (keyCode != eng::keys::Back && keyCode != eng::keys::Backspace) return;
    if (isOpen) {
        close(true);
        return;
    }
    isOpen = true;
    setFlag(settingsKeys::touchState, false);
    promptTimeline->play("exitIn", false);
    shade->setVisible(true);
    setFlag(settingsKeys::exitVisible, true);
    // Undone in close(); both places allow for a prompt made without a menu.
    if (disabledMenu) disabledMenu->setEnabled(false);
}

void exitMenu::onExit() {
    // The gate exists only for a prompt on screen. A scene left while its prompt is open or
    // within the 1.5 s before the gate reopens (its delayed write goes with the layer), and a
    // quit by "yes", would leave the stored gate closed: the main menu, which has no prompt to
    // reopen it, would then ignore its sound button, in this run and the next ones.
    if (!Settings().read(settingsKeys::touchState)) setFlag(settingsKeys::touchState, true);
    eng::Layer::onExit();
}

bool exitMenu::onTouchBegan(const eng::Touch& touch) {
    if (!textNode) return false;
    const eng::Vec2 at = textNode->convertToNode(touch.location);
    if (noButton && noButton->boundingBox().contains(at)) close(false);
    if (yesButton && yesButton->boundingBox().contains(at)) {
        if (Settings().read(settingsKeys::stayInGame)) {
            // A grown-up keeps the child in the game (the parents' corner): yes only closes.
            engine().log.info("staying in the game: the exit prompt does not quit");
            if (isOpen) close(false);
        } else {
            setFlag(settingsKeys::exitVisible, false);
            engine().scenes.end(0);
        }
    }
    // Never claimed: the same touch goes on to the scene below.
    return false;
}
