#pragma once
#include <array>
#include <memory>
#include <string>

#include "app/Music.h"
#include "app/Volumes.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

namespace eng {
class Menu;
class MenuImageItem;
class MenuItem;
class Node;
class Sprite;
struct KeyListener;
}  // namespace eng

// The parents' corner, reached from the main menu through the grown-ups' gate: the volumes of
// the music, the voices and the other sounds, the language, "stay in the game" (the exit
// prompt's yes does not quit) and "start afresh" (the stars are forgotten, after a question).
// Every choice is kept in the settings store at once; home (or Escape) goes back to the menu.
class ParentsCorner : public eng::Layer {
public:
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<ParentsCorner> create();

    bool init() override;

    Music music;
    eng::Menu* buttonMenu = nullptr;
    eng::MenuImageItem* homeButton = nullptr;
    eng::Sprite* stayCheck = nullptr;
    eng::Node* afreshQuestion = nullptr;
    eng::Menu* afreshMenu = nullptr;

private:
    struct VolumeRow {
        volumes::Kind kind;
        const char* name;     // of the row's nodes: "<name>Step<n>", "<name>Chosen"
        const char* label;    // the lettered picture
        float y;
    };
    static const std::array<VolumeRow, 3> kVolumeRows;

    void addVolumeRow(const VolumeRow& row, std::vector<std::shared_ptr<eng::MenuItem>>& items);
    void addLanguages(std::vector<std::shared_ptr<eng::MenuItem>>& items);
    void addAfreshQuestion();
    void chooseVolume(const VolumeRow& row, int step);
    void chooseLanguage(const std::string& code);
    void toggleStay();
    void askAfresh(bool open);
    void startAfresh();
    void goHome();
    // Puts the ring of a row on its chosen button.
    void markChosen(const std::string& ring, const std::string& button);

    std::shared_ptr<eng::KeyListener> keyListener;
    bool backPressed = false;
};
