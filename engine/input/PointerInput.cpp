/*
 * Turns mouse, key, stick and touch-screen events into touches sent to the router. Handlers for
 * keys and the mouse button record who holds the pointer down, then call settle(), which sends a
 * down or an up when the holders and down_ disagree. Changes of place go through moveTo(), which
 * keeps the pointer in the design area and reports a move while it is down. Held directions and
 * sticks act only in update(), so it has to run every frame. Screen fingers bypass the pointer and
 * keep their own ids in fingers_.
 */
#include "engine/input/PointerInput.h"

#include <algorithm>

#include "engine/input/InputRouter.h"
#include "engine/scene/SceneController.h"

namespace eng {

namespace {
// Direction of each key, before the sum is made unit length.
constexpr Vec2 kDirections[kPointerKeyCount] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {0, 0}};
// Finger is the last PointerKey, so its index is also the number of direction keys, and loops over
// directions stop before it.
constexpr int kFinger = static_cast<int>(PointerKey::Finger);
}  // namespace

PointerInput::PointerInput(const std::unique_ptr<InputRouter>& router, const SceneController& scenes)
    : router_(router), scenes_(scenes) {
    const Size area = scenes_.designSize();
    at_ = {area.width / 2, area.height / 2};
}

// Presses are counted, not flagged: with two physical keys on one PointerKey, the first release
// leaves the count at 1 and the key stays held.
void PointerInput::keyDown(int source, PointerKey key) {
    ++sources_[source].keys[static_cast<int>(key)];
    shown_ = true;
    if (key == PointerKey::Finger) settle();
}

void PointerInput::keyUp(int source, PointerKey key) {
    const auto it = sources_.find(source);
    if (it == sources_.end()) return;
    int& n = it->second.keys[static_cast<int>(key)];
    // A release whose press was forgotten, as after cancelAll(), is ignored, so a count never goes
    // below zero.
    if (n == 0) return;
    --n;
    if (key == PointerKey::Finger) settle();
}

void PointerInput::stick(int source, Vec2 deflection) {
    sources_[source].stick = deflection;
    if (motion_.stickVelocity(deflection).length() > 0) shown_ = true;
}

void PointerInput::releaseSource(int source) {
    if (sources_.erase(source)) settle();
}

void PointerInput::mouseMoved(Vec2 at) {
    shown_ = true;
    moveTo(at);
}

void PointerInput::mouseDown(Vec2 at) {
    // The move comes first because settle() puts the touch down at at_.
    mouseMoved(at);
    if (mouseHeld_) return;
    mouseHeld_ = true;
    settle();
}

void PointerInput::mouseUp(Vec2 at) {
    shown_ = true;
    if (mouseHeld_) mouseHeld_ = false;
    // A finger lifted somewhere new ends there, without a move first.
    if (holders() == 0 && down_) {
        // Only at_ changes here; settle() below then sends the up at this point.
        at_ = clamped(at);
        if (hand_.picture.width > 0) pose_ = pointerPoseAt(at_, scenes_.designSize(), hand_, pose_);
    } else {
        moveTo(at);
    }
    settle();
}

void PointerInput::mouseLeft() {
    // A pointer held down by a key stays; one the mouse alone shows goes with it.
    if (!down_) shown_ = false;
}

void PointerInput::screenDown(std::int64_t finger, Vec2 at) {
    shown_ = false;
    if (fingers_.count(finger)) return;
    // The lowest free id above the pointer's: while 1 and 3 are in use, a new finger gets 2.
    int id = kPointerTouch + 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second.first == id; })) ++id;
    fingers_[finger] = {id, at};
    router_->touchDown(id, at);
}

void PointerInput::screenMoved(std::int64_t finger, Vec2 at) {
    const auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    it->second.second = at;
    router_->touchMove(it->second.first, at);
}

void PointerInput::screenUp(std::int64_t finger, Vec2 at) {
    const auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    const int id = it->second.first;
    // Forgotten before the router is told, so a listener that calls cancelAll() cannot cancel a
    // touch that is already ending.
    fingers_.erase(it);
    router_->touchUp(id, at);
}

void PointerInput::cancelAll() {
    sources_.clear();
    mouseHeld_ = false;
    heldDirection_ = {};
    heldFor_ = 0;
    if (down_) {
        down_ = false;
        router_->touchCancel(kPointerTouch, at_);
    }
    // The loop runs over a local copy, so listeners that change fingers_ do not disturb it; the
    // clear() is needed because a moved-from map has no guaranteed content.
    const auto fingers = std::move(fingers_);
    fingers_.clear();
    for (const auto& [finger, touch] : fingers) router_->touchCancel(touch.first, touch.second);
}

int PointerInput::holders() const {
    int n = mouseHeld_ ? 1 : 0;
    for (const auto& [id, s] : sources_) n += s.keys[kFinger];
    return n;
}

void PointerInput::settle() {
    const bool want = holders() > 0;
    if (want == down_) return;
    // Set before the router call, so listeners already see the new pressed() state.
    down_ = want;
    // The mouse makes a finger's touch; held down by keys or pads alone, a deliberate press.
    if (down_) router_->touchDown(kPointerTouch, at_, mouseHeld_ ? TouchOrigin::Finger : TouchOrigin::Keys);
    else router_->touchUp(kPointerTouch, at_);
}

Vec2 PointerInput::clamped(Vec2 at) const {
    const Size area = scenes_.designSize();
    return {std::clamp(at.x, 0.0f, area.width), std::clamp(at.y, 0.0f, area.height)};
}

void PointerInput::setHand(const HandShape& hand) {
    hand_ = hand;
    pose_ = pointerPoseAt(at_, scenes_.designSize(), hand_, {});
}

float PointerInput::handShown() const { return handOnScreen(at_, scenes_.designSize(), hand_, pose_); }

void PointerInput::moveTo(Vec2 at) {
    at = clamped(at);
    // Compared after clamping, so pushing against an edge sends no further moves.
    if (at == at_) return;
    at_ = at;
    if (hand_.picture.width > 0) pose_ = pointerPoseAt(at_, scenes_.designSize(), hand_, pose_);
    if (down_) router_->touchMove(kPointerTouch, at_);
}

Vec2 PointerInput::keyDirection() const {
    Vec2 d;
    for (const auto& [id, s] : sources_) {
        for (int k = 0; k < kFinger; ++k) {
            if (s.keys[k] > 0) d += kDirections[k];
        }
    }
    // Opposite keys cancel; any number of keys one way count once.
    d = {std::clamp(d.x, -1.0f, 1.0f), std::clamp(d.y, -1.0f, 1.0f)};
    // Unit length keeps diagonals from being faster: Up with UpLeft sums to (-1, 2), is clamped to
    // (-1, 1) and becomes about (-0.71, 0.71).
    const float m = d.length();
    return m > 0 ? d / m : d;
}

float PointerInput::keySpeed() const {
    const Vec2 d = keyDirection();
    if (d.length() == 0) return 0;
    // A direction update() has not seen yet counts as held for 0 seconds, just as update() will
    // treat it.
    return motion_.keySpeed(d == heldDirection_ ? heldFor_ : 0);
}

bool PointerInput::moving() const {
    if (keyDirection().length() > 0) return true;
    return std::any_of(sources_.begin(), sources_.end(), [](const auto& s) { return s.second.stick.length() > 0; });
}

void PointerInput::update(float dt) {
    const Vec2 d = keyDirection();
    // A new direction starts slowly again, so turning back near a target is easy.
    if (!(d == heldDirection_)) {
        heldDirection_ = d;
        heldFor_ = 0;
    }
    Vec2 v;
    if (d.length() > 0) {
        // The speed is taken before the time is added, so the first frame runs at startSpeed; with
        // the default motion, 0.25 s of holding gives 675.
        v = d * motion_.keySpeed(heldFor_);
        heldFor_ += dt;
    }
    for (const auto& [id, s] : sources_) v += motion_.stickVelocity(s.stick);
    const float speed = v.length();
    // Keys and sticks add up but share one limit: 1200 right and 1200 up make about 1697, scaled
    // back to 1200 along the same diagonal.
    if (speed > motion_.topSpeed) v = v * (motion_.topSpeed / speed);
    if (speed > 0) moveTo(at_ + v * dt);
}

}  // namespace eng
