/*
 * Turns touches into presses on menu items. While on stage a menu keeps one touch listener; a
 * touch that begins on an item selects it, moves toggle the selection as the finger leaves and
 * returns, and lifting over the same item activates it. The pressed item is held weakly together
 * with its touch id, so it may be destroyed in mid-press. Image items show selection by switching
 * the visibility of two child sprites.
 */
#include "engine/ui/Menu.h"

#include "engine/core/Engine.h"

namespace eng {

// ---- MenuItem ----

MenuItem::MenuItem() { setAnchor({0.5f, 0.5f}); }

void MenuItem::setEnabled(bool on) {
    enabled_ = on;
    // An item disabled while pressed must not stay highlighted.
    if (!on && selected_) unselect();
}

void MenuItem::select() {
    selected_ = true;
    updateLook();
}

void MenuItem::unselect() {
    selected_ = false;
    updateLook();
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item or replace its callback: keep both alive meanwhile.
    NodePtr self = weak_from_this().lock();
    const Callback cb = callback_;
    cb(this);
}

// ---- MenuImageItem ----

std::shared_ptr<MenuImageItem> MenuImageItem::create(const std::string& normalPicture, const std::string& selectedPicture,
                                                     Callback cb) {
    // An empty name gives no selected sprite, so the normal picture stays up during a press.
    return create(Sprite::create(normalPicture), selectedPicture.empty() ? nullptr : Sprite::create(selectedPicture),
                  std::move(cb));
}

std::shared_ptr<MenuImageItem> MenuImageItem::create(std::shared_ptr<Sprite> normal, std::shared_ptr<Sprite> selected,
                                                     Callback cb) {
    auto item = Node::make<MenuImageItem>();
    item->setNormalImage(std::move(normal));
    item->setSelectedImage(std::move(selected));
    item->setCallback(std::move(cb));
    return item;
}

void MenuImageItem::place(const std::shared_ptr<Sprite>& image) {
    // The pictures fill the item's content rectangle from its bottom-left corner.
    image->setAnchor({0, 0});
    image->setPosition(0, 0);
    addChild(image, 0);
}

void MenuImageItem::setNormalImage(std::shared_ptr<Sprite> image) {
    // Setting the same sprite again would otherwise remove it and add it back.
    if (image == normal_) return;
    if (normal_) removeChild(normal_.get());
    normal_ = std::move(image);
    if (normal_) {
        place(normal_);
        // Only the normal picture sets the item's size, and with it the touch area; a larger
        // selected picture does not widen it.
        setContentSize(normal_->contentSize());
    } else {
        setContentSize({});
    }
    // A new sprite arrives with its own visibility, so the look is applied again.
    updateLook();
}

void MenuImageItem::setSelectedImage(std::shared_ptr<Sprite> image) {
    if (image == selected_) return;
    if (selected_) removeChild(selected_.get());
    selected_ = std::move(image);
    if (selected_) place(selected_);
    updateLook();
}

void MenuImageItem::updateLook() {
    // selected() is the pressed state, while selected_ here is the sprite. Both are needed: a
    // pressed item without a selected sprite keeps showing the normal one.
    const bool showSelected = selected() && selected_;
    if (normal_) normal_->setVisible(!showSelected);
    if (selected_) selected_->setVisible(showSelected);
}

std::string MenuImageItem::shownPicture() const {
    if (selected() && selected_) return selected_->pictureName();
    return normal_ ? normal_->pictureName() : std::string();
}

// ---- Menu ----

std::shared_ptr<Menu> Menu::create(const std::vector<MenuItemPtr>& items) {
    auto menu = Node::make<Menu>();
    for (const auto& item : items) menu->addItem(item);
    return menu;
}

void Menu::addItem(MenuItemPtr item, int z) {
    if (item) addChild(std::move(item), z);
}

void Menu::onEnter() {
    Layer::onEnter();
    Engine* e = Engine::current();
    if (!e || !e->input) return;
    // Entering again without an exit must not leave two listeners registered for one menu.
    if (listener_) e->input->removeTouchListener(listener_.get());
    listener_ = std::make_shared<TouchListener>();
    listener_->swallows = true;
    // The menu is owned by its parent for as long as the listener can fire (it goes with the node).
    listener_->onBegan = [this](const Touch& t) { return began(t); };
    listener_->onMoved = [this](const Touch& t) { moved(t); };
    listener_->onEnded = [this](const Touch& t) { ended(t); };
    listener_->onCancelled = [this](const Touch& t) { cancelled(t); };
    e->input->addTouchListener(listener_, this);
}

void Menu::onExit() {
    if (Engine* e = Engine::current(); e && e->input && listener_) e->input->removeTouchListener(listener_.get());
    listener_.reset();
    // Leaving in mid-press drops the highlight, so the item does not come back selected when the
    // menu is entered again.
    if (const NodePtr p = pressed_.lock()) static_cast<MenuItem*>(p.get())->unselect();
    pressed_.reset();
    pressedTouch_ = -1;
    Layer::onExit();
}

MenuItem* Menu::itemAt(Vec2 world) const {
    const Vec2 local = convertToNode(world);
    const auto& kids = children();
    // Runs from the last child to the first, so of two overlapping items the later one wins.
    // Hidden and disabled items are passed over, which lets a touch reach an item beneath them.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->visible() || !item->enabled()) continue;
        if (item->boundingBox().contains(local)) return item;
    }
    return nullptr;
}

bool Menu::began(const Touch& t) {
    // One finger at a time; a hidden or disabled menu takes nothing.
    if (!enabled_ || !pressed_.expired()) return false;
    // Visibility is checked up the whole parent chain, since a hidden ancestor leaves this node's
    // own flag unchanged.
    for (const Node* n = this; n; n = n->parent()) {
        if (!n->visible()) return false;
    }
    MenuItem* item = itemAt(t.location);
    if (!item) return false;
    pressed_ = item->weak_from_this();
    pressedTouch_ = t.id;
    item->select();
    return true;
}

void Menu::moved(const Touch& t) {
    if (t.id != pressedTouch_) return;
    const NodePtr p = pressed_.lock();
    if (!p) return;
    auto* item = static_cast<MenuItem*>(p.get());
    // Only the item first pressed can light up; sliding onto a neighbour selects nothing. An item
    // hidden or disabled in mid-press also counts as left, because itemAt() skips it.
    const bool over = itemAt(t.location) == item;
    if (over && !item->selected()) item->select();
    if (!over && item->selected()) item->unselect();
}

void Menu::ended(const Touch& t) {
    if (t.id != pressedTouch_) return;
    const NodePtr p = pressed_.lock();
    // The press is cleared before the callback runs, so a callback that takes the menu off stage
    // or starts a new press finds no stale state.
    pressed_.reset();
    pressedTouch_ = -1;
    if (!p) return;
    auto* item = static_cast<MenuItem*>(p.get());
    // Worked out before unselect() and activate(), while the item is still as the finger left it.
    // An item moved out of this menu during the press is not activated.
    const bool over = p->parent() == this && itemAt(t.location) == item;
    item->unselect();
    // Comes last, because the callback may destroy this menu; no member is touched afterwards.
    if (over) item->activate();
}

void Menu::cancelled(const Touch& t) {
    if (t.id != pressedTouch_) return;
    // Ends the press like a lift, but without activating the item.
    if (const NodePtr p = pressed_.lock()) static_cast<MenuItem*>(p.get())->unselect();
    pressed_.reset();
    pressedTouch_ = -1;
}

}  // namespace eng
