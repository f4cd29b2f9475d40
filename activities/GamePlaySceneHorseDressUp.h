#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "activities/ActivityLayer.h"
#include "app/WatchingFace.h"

// Dress-up: four category buttons open a thumbnail panel that pages through twelve items three
// at a time; a tapped thumbnail is put on the horse. No end of its own: home leads to the main menu.
class GamePlaySceneHorseDressUp : public ActivityLayer {
public:
    GamePlaySceneHorseDressUp();
    [[nodiscard]] static std::shared_ptr<eng::Scene> createScene();
    [[nodiscard]] static std::shared_ptr<GamePlaySceneHorseDressUp> create(eng::PhysicsWorld* world = nullptr);
    bool init() override;

    void loadMenuItemImage() override;

    // ---- the thumbnail panel ----
    void loadLeftScrollView(eng::MenuItem* sender);
    void loadLeftMenusList();
    void updateLeftMenusList();
    void upperArrowButtonTapped(eng::MenuItem* sender);
    void lowerArrowButtonTapped(eng::MenuItem* sender);
    void leftMenuListButtonTapped(eng::MenuItem* sender);

    // The listener only moves the watching eyes and never claims the touch.
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch&) override {}
    void onTouchEnded(const eng::Touch&) override {}

    eng::Sprite* backBackground = nullptr;
    eng::Sprite* background = nullptr;
    eng::Sprite* boy = nullptr;
    WatchingFace boyFace;
    eng::Sprite* horse = nullptr;
    WatchingFace horseEyes;
    std::array<eng::Sprite*, 4> wornItems{};
    // Dress-up has no end of its own: its star comes once every category has been put on.
    std::array<bool, 4> categoryWorn{};
    eng::MenuImageItem* homeButton = nullptr;
    std::array<eng::MenuImageItem*, 4> categoryButtons{};
    std::array<eng::Vec2, 4> categoryStartPositions{};
    eng::Menu* categoryMenu = nullptr;
    eng::Sprite* thumbPanel = nullptr;
    eng::Layer* thumbLayer = nullptr;
    eng::MenuImageItem* nextPageItem = nullptr;
    eng::MenuImageItem* prevPageItem = nullptr;
    eng::Menu* nextPageMenu = nullptr;
    eng::Menu* prevPageMenu = nullptr;
    std::vector<std::string> thumbNames;
    std::int32_t currentCategory = 0;
    std::int32_t pageSize = 3;
    std::int32_t firstThumb = 0;
    float thumbWidth = 150;

private:
    void backgroundLife();
    void slideInCategories();
    void closePanel();
};
