#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"

namespace eng {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// A picture that delivers every event of a touch that lands on it (began, moved, ended,
// cancelled) to the callback the scene attaches. It claims and swallows a touch that begins
// inside its box while it is enabled, shown (with all its ancestors) and has a callback;
// without a callback touches pass through it. Inside a scroll view it also hands each event
// of such a touch to the scroll view, so a drag that starts on a button scrolls as well; a
// finger's touch reaches the callback only after the scroll view's hold-back, and not at all
// when it turned into a scroll (ScrollView). While the callback has the touch the button shows
// its pressed picture, if it has one.
class Button : public Sprite {
public:
    using TouchCallback = std::function<void(Button*, TouchPhase)>;

    Button();
    ~Button() override;
    [[nodiscard]] static std::shared_ptr<Button> create(const std::string& picture, const std::string& pressedPicture = "");

    void setTouchCallback(TouchCallback cb) { callback_ = std::move(cb); }
    [[nodiscard]] bool hasTouchCallback() const { return static_cast<bool>(callback_); }
    void setEnabled(bool e) { enabled_ = e; }
    [[nodiscard]] bool enabled() const { return enabled_; }
    void setPressedPicture(const std::string& picture);
    [[nodiscard]] bool pressed() const { return hold_ == Hold::Given; }
    // The touch being delivered (location in design units), valid inside the callback.
    [[nodiscard]] const Touch& currentTouch() const { return touch_; }

    // Whether a touch at this world point would land on the button.
    [[nodiscard]] bool hitTest(Vec2 world) const;

    // What the button's touch listener calls; public so that tests can drive a button alone.
    bool touchBegan(const Touch& t);
    void touchMoved(const Touch& t);
    void touchEnded(const Touch& t);
    void touchCancelled(const Touch& t);

    void onEnter() override;
    void onExit() override;

private:
    // Where the touch the button holds is: waiting out the scroll view's hold-back, given to the
    // callback, or left to the scroll view alone.
    enum class Hold : std::uint8_t { None, Waiting, Given, Scrolling };

    void forward(TouchPhase phase, const Touch& t);
    void give();
    void tell(TouchPhase phase);
    void release();

    TouchCallback callback_;
    std::shared_ptr<TouchListener> listener_;
    TexturePtr normal_, pressedTexture_;
    Touch touch_;
    bool enabled_ = true;
    Hold hold_ = Hold::None;
};

// Whether the node and all its ancestors are visible.
[[nodiscard]] bool shownWithAncestors(const Node* node);

}  // namespace eng
