/*
 * Builds the parents' settings page and applies each choice as it is made. Init gathers the
 * volume, language, stay, afresh and home buttons into one menu, so that a single switch can
 * disable them all while the question about starting afresh is open. Rings and buttons are matched
 * by node names put together from a row's name and a step, and choosing moves the ring. A new
 * language leaves for a fresh copy of this same scene, because the lettered pictures are loaded in
 * init. The Back key closes an open question first and otherwise goes home.
 */
#include "scenes/ParentsCorner.h"

#include "app/CurrentEngine.h"
#include "app/Language.h"
#include "app/Placing.h"
#include "app/SceneFrame.h"
#include "app/Settings.h"
#include "app/Stars.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"
#include "engine/ui/Menu.h"
#include "scenes/MainMenu.h"

namespace {
// What each choice is heard with: a spoken line for the voices and the language, a whinny for
// the sounds (the music is heard as it is).
constexpr const char* kVoiceSample = "sounds/expressionSound/5.mp3";
constexpr const char* kSoundSample = "sounds/HorseExpression/0.mp3";

// The first line sets the volume buttons, the second the language grid.
constexpr float kStepX = 330, kStepGap = 82;
constexpr float kLanguageX = 736, kLanguageGap = 122, kLanguageTop = 420, kLanguageRow = 58;

std::string stepPicture(int step) { return "parents/step" + std::to_string(step) + ".png"; }
// Step 0 stands at x 330 and each further step 82 to the right, so step 3 is at 576.
eng::Vec2 stepAt(int step, float y) { return {kStepX + kStepGap * static_cast<float>(step), y}; }

// A picture the scene does not keep a member for.
void show(eng::Node* parent, const std::string& picture, eng::Vec2 at, int z, const std::string& name) {
    static_cast<void>(placeSprite(parent, picture, at, z, name));
}
}  // namespace

// The button callbacks keep references to these rows, so the table must outlive the scene, as
// static storage does. The names are also the stems of node names that markChosen looks up.
const std::array<ParentsCorner::VolumeRow, 3> ParentsCorner::kVolumeRows{{
    {volumes::Kind::Music, "music", "parents/music.png", 470},
    {volumes::Kind::Voice, "voice", "parents/voice.png", 385},
    {volumes::Kind::Sounds, "sounds", "parents/sounds.png", 300},
}};

std::shared_ptr<eng::Scene> ParentsCorner::createScene() {
    auto scene = eng::Scene::create();
    if (auto layer = create()) scene->addChild(layer);
    return scene;
}

std::shared_ptr<ParentsCorner> ParentsCorner::create() {
    auto layer = eng::Node::make<ParentsCorner>();
    layer->setName("ParentsCorner");
    if (!layer->init()) return nullptr;
    return layer;
}

bool ParentsCorner::init() {
    if (!eng::Layer::init()) return false;
    // Lettered pictures are made again in the language now chosen.
    engine().textures.removeAll();

    show(this, "parents/bg.png", {480, 320}, 0, "background");
    show(this, "parents/title.png", {480, 578}, 1, "title");

    // The helpers below only append to this list; the menu is made from it afterwards, so a button
    // has to be added before that point.
    std::vector<std::shared_ptr<eng::MenuItem>> items;
    for (const VolumeRow& row : kVolumeRows) addVolumeRow(row, items);
    addLanguages(items);

    // Stay in the game: the words and the check laid over their left end are one button.
    auto stay = eng::MenuImageItem::create("parents/stay.png", "parents/stay.png", [this](eng::MenuItem*) { toggleStay(); });
    stay->setPosition(280, 190);
    stay->setName("stayButton");
    items.push_back(stay);
    // The check is a plain picture and not part of the button, so toggleStay has to change it by
    // hand. Its order, 3, puts it above the menu at 2.
    stayCheck = placeSprite(this, Settings().read(settingsKeys::stayInGame) ? "parents/check-on.png" : "parents/check-off.png",
                            {120, 190}, 3, "stayCheck");

    auto afresh = eng::MenuImageItem::create("parents/afresh.png", "parents/afresh.png", [this](eng::MenuItem*) { askAfresh(true); });
    afresh->setPosition(790, 90);
    afresh->setName("afreshButton");
    items.push_back(afresh);

    auto home = eng::MenuImageItem::create("home.png", "home.png", [this](eng::MenuItem*) { goHome(); });
    home->setPosition(80, 80);
    home->setName("homeButton");
    homeButton = home.get();
    items.push_back(home);

    auto menu = eng::Menu::create(items);
    menu->setPosition(0, 0);
    buttonMenu = menu.get();
    addChild(menu, 2, "buttonMenu");

    addAfreshQuestion();

    // Escape goes back, but only one pressed here: the grown-up who held it to come in may let
    // go of it only now.
    keyListener = std::make_shared<eng::KeyListener>();
    // Remembers that the key went down while this scene was listening. A key held since the main
    // menu brings only its release here, finds the flag false and is ignored.
    keyListener->onPressed = [this](int code) { backPressed = backPressed || code == eng::keys::Back; };
    keyListener->onReleased = [this](int code) {
        if (code != eng::keys::Back || !backPressed) return;
        // Cleared before acting, so that each step back needs a new press: one closes the
        // question, the next goes home.
        backPressed = false;
        if (afreshQuestion->visible()) askAfresh(false);
        else goHome();
    };
    engine().input->addKeyListener(keyListener, this);
    return true;
}

void ParentsCorner::addVolumeRow(const VolumeRow& row, std::vector<std::shared_ptr<eng::MenuItem>>& items) {
    show(this, row.label, {160, row.y}, 1, std::string(row.name) + "Label");
    // The ring starts on the stored step, at the same point stepAt gives that step's button.
    show(this, "parents/chosen.png", stepAt(volumes::step(row.kind), row.y), 1, std::string(row.name) + "Chosen");
    // Both ends are included, so a row has one button more than kVolumeSteps, with step 0 as the
    // lowest.
    for (int step = 0; step <= settingsKeys::kVolumeSteps; ++step) {
        auto item = eng::MenuImageItem::create(stepPicture(step), stepPicture(step),
                                               [this, &row, step](eng::MenuItem*) { chooseVolume(row, step); });
        item->setPosition(stepAt(step, row.y));
        item->setName(std::string(row.name) + "Step" + std::to_string(step));
        items.push_back(item);
    }
}

void ParentsCorner::addLanguages(std::vector<std::shared_ptr<eng::MenuItem>>& items) {
    show(this, "parents/language.png", {kLanguageX + kLanguageGap / 2, 480}, 1, "languageLabel");
    // The ring is placed at the origin for now; the loop moves it once it meets the chosen
    // language.
    auto* ring = placeSprite(this, "parents/chosen-wide.png", {0, 0}, 1, "languageChosen");
    // "As the computer" across the top, then every language of the pack, two a row.
    std::vector<std::string> codes{""};
    for (const auto& code : gameLanguage::offered()) codes.push_back(code);
    const std::string chosen = gameLanguage::chosen();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string& code = codes[i];
        const std::string picture = code.empty() ? "parents/lang-system.png" : "parents/lang-" + code + ".png";
        // The code is captured by value because the list it comes from is gone when this function
        // returns.
        auto item = eng::MenuImageItem::create(picture, picture, [this, code](eng::MenuItem*) { chooseLanguage(code); });
        // The first entry sits alone in row 0, halfway between the columns, at (797, 420). The
        // others fill pairs from row 1: entry 1 gets row 1, column 0; entry 2 row 1, column 1;
        // entry 3 row 2, column 0, which is (736, 304).
        const float row = code.empty() ? 0.0f : static_cast<float>((i + 1) / 2);
        const float column = code.empty() ? 0.5f : static_cast<float>((i + 1) % 2);
        const eng::Vec2 at{kLanguageX + kLanguageGap * column, kLanguageTop - kLanguageRow * row};
        item->setPosition(at);
        item->setName(code.empty() ? "langSystem" : "lang_" + code);
            if (code == chosen) {
            // The button across the top has a ring picture of its own; the rest share the one the
            // ring was made with.
            ring->setPicture(code.empty() ? "parents/chosen-system.png" : "parents/chosen-wide.png");
            ring->setPosition(at);
        }
        items.push_back(item);
    }
}

void ParentsCorner::addAfreshQuestion() {
    auto question = eng::Node::make();
    question->setPosition(0, 0);
    // The question is built once, hidden and with its menu disabled; askAfresh then only switches
    // it. Its order of 5 lays the shade over the page and its buttons.
    question->setVisible(false);
    afreshQuestion = question.get();
    addChild(question, 5, "afreshQuestion");
    show(afreshQuestion, "exitMenu/shade.png", {480, 320}, 0, "afreshShade");
    show(afreshQuestion, "parents/afresh-ask.png", {480, 330}, 1, "afreshPanel");
    auto yes = eng::MenuImageItem::create("exitMenu/yes.png", "exitMenu/yes.png", [this](eng::MenuItem*) { startAfresh(); });
    yes->setPosition(405, 300);
    yes->setScale(0.8f);
    yes->setName("afreshYes");
    auto no = eng::MenuImageItem::create("exitMenu/no.png", "exitMenu/no.png", [this](eng::MenuItem*) { askAfresh(false); });
    no->setPosition(555, 300);
    no->setScale(0.8f);
    no->setName("afreshNo");
    auto menu = eng::Menu::create({yes, no});
    menu->setPosition(0, 0);
    menu->setEnabled(false);
    afreshMenu = menu.get();
    afreshQuestion->addChild(menu, 2, "afreshMenu");
}

void ParentsCorner::markChosen(const std::string& ring, const std::string& button) {
    eng::Node* r = findDescendant(ring);
    eng::Node* b = findDescendant(button);
    // The ring belongs to the layer and the button to a menu placed at (0, 0), so the button's
    // position can be used unchanged; moving that menu would part the two. If either name is not
    // found, nothing moves.
    if (r && b) r->setPosition(b->position());
}

// Stores the step first and plays the sample last, so that the sample follows the change it is
// meant to demonstrate. Step 2 of the voice row moves "voiceChosen" onto "voiceStep2".
void ParentsCorner::chooseVolume(const VolumeRow& row, int step) {
    music.playEffect("sounds/selection.mp3", false);
    // The music goes through the player object rather than straight to the store, and it gets no
    // sample.
    if (row.kind == volumes::Kind::Music) music.setMusicStep(step);
    else volumes::store(row.kind, step);
    markChosen(std::string(row.name) + "Chosen", std::string(row.name) + "Step" + std::to_string(step));
    if (row.kind == volumes::Kind::Voice) music.playEffect(kVoiceSample, false);
    if (row.kind == volumes::Kind::Sounds) music.playEffect(kSoundSample, false);
}

void ParentsCorner::chooseLanguage(const std::string& code) {
    music.stopAllEffect();
    music.playEffect("sounds/selection.mp3", false);
    // When the choice is not taken, the scene stays as it is, with its ring where it was.
    if (!gameLanguage::choose(code)) return;
    engine().log.info("language chosen in the parents' corner: " + (code.empty() ? std::string("as the computer") : code));
    // The corner is lettered anew in the new language, and says a word in it.
    sceneFrame::leaveFor(music, &ParentsCorner::createScene);
    music.playEffect(kVoiceSample, false);
}

void ParentsCorner::toggleStay() {
    music.playEffect("sounds/selection.mp3", false);
    // The stored value is read afresh and turned round, so the setting, not the picture, decides
    // what a press does.
    const bool stay = !Settings().read(settingsKeys::stayInGame);
    Settings().write(settingsKeys::stayInGame, stay);
    stayCheck->setPicture(stay ? "parents/check-on.png" : "parents/check-off.png");
}

// Opens or closes the question. Exactly one of the two menus is enabled after this call, so the
// page's buttons do not answer behind the question; other code should switch them through here.
void ParentsCorner::askAfresh(bool open) {
    music.playEffect("sounds/selection.mp3", false);
    afreshQuestion->setVisible(open);
    afreshMenu->setEnabled(open);
    buttonMenu->setEnabled(!open);
}

void ParentsCorner::startAfresh() {
    // Reached from the question's yes button, so the stars go only after a second, deliberate
    // press.
    stars::forgetAll();
    engine().log.info("started afresh: the stars are forgotten");
    askAfresh(false);
    music.playEffect(kSoundSample, false);
}

void ParentsCorner::goHome() {
    sceneFrame::buttonPressed(this, music);
    // Disabled so that a second press on the way out does not ask for the main menu again. The
    // Back key comes through here too.
    homeButton->setEnabled(false);
    sceneFrame::leaveFor(music, &MainMenu::createScene);
}
