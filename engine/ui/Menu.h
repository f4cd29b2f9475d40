#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"

namespace eng {

// A pressable node of a menu. Anchored at its centre; the menu hit-tests its bounding box.
class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem* sender)>;

    MenuItem();
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    // A disabled item takes no touch; a press under way when it is disabled does not fire.
    void setEnabled(bool on);
    [[nodiscard]] bool enabled() const { return enabled_; }
    // Selected while a finger presses it.
    [[nodiscard]] bool selected() const { return selected_; }
    virtual void select();
    virtual void unselect();
    // Runs the callback (when enabled).
    virtual void activate();

protected:
    virtual void updateLook() {}

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// A menu item made of pictures: the normal one, and the selected one shown while pressed
// (the normal one when there is none). Its content size is the normal picture's size.
class MenuImageItem : public MenuItem {
public:
    [[nodiscard]] static std::shared_ptr<MenuImageItem> create(const std::string& normalPicture,
                                                               const std::string& selectedPicture, Callback cb = {});
    [[nodiscard]] static std::shared_ptr<MenuImageItem> create(std::shared_ptr<Sprite> normal,
                                                               std::shared_ptr<Sprite> selected, Callback cb = {});

    void setNormalImage(std::shared_ptr<Sprite> image);
    void setSelectedImage(std::shared_ptr<Sprite> image);
    void setNormalImage(const std::string& picture) { setNormalImage(Sprite::create(picture)); }
    void setSelectedImage(const std::string& picture) { setSelectedImage(Sprite::create(picture)); }
    [[nodiscard]] Sprite* normalImage() const { return normal_.get(); }
    [[nodiscard]] Sprite* selectedImage() const { return selected_.get(); }
    // The picture on show now (the selected one while pressed), empty when none.
    [[nodiscard]] std::string shownPicture() const;

protected:
    void updateLook() override;

private:
    void place(const std::shared_ptr<Sprite>& image);

    std::shared_ptr<Sprite> normal_;
    std::shared_ptr<Sprite> selected_;
};

using MenuItemPtr = std::shared_ptr<MenuItem>;

// A full-size layer of menu items with its own swallowing touch listener (scene-graph
// priority): a touch that begins on an enabled, visible item is taken by the menu and goes no
// further; the item's callback runs when the touch ends on that same item. A touch that hits
// no enabled item is left to the listeners behind. The listener is registered when the menu
// enters a scene and removed when it leaves.
class Menu : public Layer {
public:
    [[nodiscard]] static std::shared_ptr<Menu> create(const std::vector<MenuItemPtr>& items = {});

    void addItem(MenuItemPtr item, int z = 0);
    // A disabled menu takes no touch at all.
    void setEnabled(bool on) { enabled_ = on; }
    [[nodiscard]] bool enabled() const { return enabled_; }

    void onEnter() override;
    void onExit() override;

private:
    MenuItem* itemAt(Vec2 world) const;
    bool began(const Touch& t);
    void moved(const Touch& t);
    void ended(const Touch& t);
    void cancelled(const Touch& t);

    std::shared_ptr<TouchListener> listener_;
    std::weak_ptr<Node> pressed_;
    int pressedTouch_ = -1;
    bool enabled_ = true;
};

}  // namespace eng
