/*
 * Keeps the music's volume in line with a sound flag, routes effects by kind, fades between scenes
 * and gives nodes looping or one-off actions. Off means a music volume of 0, not a stopped track;
 * the two ways of switching on set the gain and start the track themselves. The node helpers
 * return early on null and, apart from the pupil and reset helpers, add their action without
 * stopping those already running.
 */
#include "app/Music.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/CurrentEngine.h"
#include "app/SettingsKeys.h"
#include "app/SpokenLines.h"
#include "app/Volumes.h"
#include "engine/actions/Composite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/FrameAnimation.h"
#include "engine/actions/Transform.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Menu.h"

namespace {

constexpr float kFadeSeconds = 0.5f;
// How far (in scene units) a finger must be from an eye for its pupil to move about 0.7 r.
constexpr float kPupilReach = 60.0f;

// Returns the base pointer, so that actions of different types fit in the one list that sequence()
// takes.
template <class T, class... A>
eng::TimedActionPtr act(A&&... a) {
    return std::make_shared<T>(std::forward<A>(a)...);
}

eng::TimedActionPtr sequence(std::vector<eng::TimedActionPtr> steps) {
    return std::make_shared<eng::Sequence>(std::move(steps));
}

}  // namespace

// Each new object applies the stored flag to the shared engine, so a scene that has just been made
// keeps the sound state of the one before.
Music::Music() {
    soundOn = settings.read(settingsKeys::soundState);
    engine().audio().setMusicVolume(soundOn ? volumes::musicGain() : 0.0f);
}

Music::~Music() = default;

void Music::playbackGroundMusic(const std::string& path) {
    engine().log.debugf("sound is on?? %d", soundOn ? 1 : 0);
    if (soundOn) engine().audio().playMusic(path, true);
}

int Music::playEffect(const std::string& path, bool loop) {
    const float gain = volumes::effectGain(path);
    // Only a one-shot line goes out as speech; a looped one takes the ordinary effect path below.
    if (!loop && isSpokenLine(path)) return engine().audio().playSpeech(path, gain);
    return engine().audio().playEffect(path, loop, 1.0f, 0.0f, gain);
}

void Music::stopAllEffect() { engine().audio().stopAllEffects(); }

std::shared_ptr<eng::MenuImageItem> Music::getSoundButton(eng::Vec2 position) {
    const char* picture = soundOn ? "btn-sounfOn.png" : "btn-soundOff.png";
    // The callback holds a bare pointer to this object, so the item must not be pressed once the
    // object is gone.
    auto item = eng::MenuImageItem::create(picture, picture, [this](eng::MenuItem* sender) { menuSoundCallback(sender); });
    item->setPosition(position);
    return item;
}

void Music::menuSoundCallback(eng::Node* sender) {
    // Only the item stored in soundItem toggles; the caller of getSoundButton has to store it
    // there, or presses do nothing.
    if (sender && sender == soundItem) toggleSound();
}

void Music::toggleSound() {
    if (!soundItem) return;
    const bool gate = settings.read(settingsKeys::touchState);
    soundItem->runAction(sequence({eng::Eased::cubicInOut(act<eng::ScaleTo>(0.2, 0.8f)),
                                   eng::Eased::cubicInOut(act<eng::ScaleTo>(0.2, 1.0f))}));
    engine().log.debugf("is touch :: %d", gate ? 1 : 0);
    if (!gate) return;
    const char* picture;
    if (soundOn) {
        settings.write(settingsKeys::soundState, false);
        soundOn = false;
        engine().audio().setMusicVolume(0.0f);
        engine().log.debug("sound off call");
        picture = "soundOff.png";
    } else {
        settings.write(settingsKeys::soundState, true);
        soundOn = true;
        engine().audio().setMusicVolume(volumes::musicGain());
        engine().log.debug("sound on call");
        engine().log.debugf("sound is on?? %d", 1);
        engine().audio().playMusic("bg.mp3", true);
        picture = "soundOn.png";
    }
    soundItem->setNormalImage(eng::Sprite::create(picture));
    soundItem->setSelectedImage(eng::Sprite::create(picture));
}

void Music::setMusicStep(int step) {
    // Remembered before the flag changes: going from step 0 to 2 starts the track, while 3 to 2
    // only alters the volume and lets it play on.
    const bool wasOn = soundOn;
    volumes::store(volumes::Kind::Music, step);
    soundOn = step > 0;
    engine().audio().setMusicVolume(soundOn ? volumes::musicGain() : 0.0f);
    if (soundOn && !wasOn) engine().audio().playMusic("bg.mp3", true);
}

void Music::runWithInterScene(eng::NodePtr scene) {
    engine().scenes.replaceWithFade(std::move(scene), kFadeSeconds, eng::Color3::black());
}

void Music::runScene(eng::NodePtr scene) {
    engine().scenes.replaceWithFade(std::move(scene), kFadeSeconds, eng::Color3::black());
}

// The easing wraps the whole sequence, not its single steps, so the bounce bends the time of a
// full round. A round lasts four times t: with t = 0.5 it takes 2 s.
void Music::scaleUpDown(eng::Node* node, float t, float s1, float s2) {
    if (!node) return;
    node->runAction(std::make_shared<eng::RepeatForever>(eng::Eased::bounceInOut(
        sequence({act<eng::Wait>(t), act<eng::ScaleTo>(t, s1), act<eng::Wait>(t), act<eng::ScaleTo>(t, s2)}))));
}

// The two moves cancel out, so the node ends each round of 2t where it began and does not drift.
void Music::shakeNodeEase(eng::Node* node, float dx, float dy, float t) {
    if (!node) return;
    node->runAction(std::make_shared<eng::RepeatForever>(eng::Eased::exponentialInOut(
        sequence({act<eng::MoveBy>(t, eng::Vec2{dx, dy}), act<eng::MoveBy>(t, eng::Vec2{-dx, -dy})}))));
}

// With t = 0.2 a round takes 0.05 + 0.2 + 0.05 + 5.0 = 5.3 s, for most of which the node is
// invisible.
void Music::eyeBlink(eng::Node* node, float t) {
    if (!node) return;
    node->runAction(std::make_shared<eng::RepeatForever>(sequence(
        {act<eng::FadeTo>(0.05, 255), act<eng::Wait>(t), act<eng::FadeTo>(0.05, 0), act<eng::Wait>(5.0)})));
}

// Actions stop first, since one still running could overwrite the scale or colour on the next
// frame. Position and opacity stay as they are.
void Music::reSetNode(eng::Node* node) {
    if (!node) return;
    node->stopAllActions();
    // The instant tint to white takes effect at once.
    node->setColor(eng::Color3::white());
    node->setScale(1.0f);
}

void Music::playAnimation(eng::Node* node, int count, const std::string& prefix, float delay, int times, bool reverse) {
    if (!node) return;
    std::vector<std::string> files;
    auto name = [&](int n) {
        // Sixteen characters hold any 32-bit int with its sign and end mark.
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", n);
        return prefix + buf + ".png";
    };
    if (reverse) {
        for (int n = count - 1; n >= 0; --n) files.push_back(name(n));
    } else {
        // A count of 5 gives pictures 1 to 4 here but 4 down to 0 in reverse; a count of 1 gives
        // none here.
        for (int n = 1; n <= count - 1; ++n) files.push_back(name(n));
    }
    auto animation = eng::FrameAnimation::fromFiles(files, delay, 1);
    node->runAction(std::make_shared<eng::Repeat>(animation, static_cast<std::uint32_t>(times)));
}

// The position is worked out from rest on each call, not from where the pupil is, so repeated
// calls while the finger moves do not add up.
void Music::iMover(float r, eng::Node* node, eng::Vec2 rest, eng::Vec2 target) {
    if (!node) return;
    node->stopAllActions();
    // The eye is where the pupil rests, in scene coordinates (the layers sit at the origin).
    const eng::Vec2 eye = node->parent() ? node->parent()->convertToWorld(rest) : rest;
    engine().log.debugf("eye position  = %f,%f", static_cast<double>(eye.x), static_cast<double>(eye.y));
    // Serves the log line only; it stays 0 when the target is level with the eye or straight above
    // or below it.
    int quadrant = 0;
    if (target.x > eye.x && target.y > eye.y) quadrant = 1;
    else if (target.x < eye.x && target.y > eye.y) quadrant = 2;
    else if (target.x < eye.x && target.y < eye.y) quadrant = 3;
    else if (target.x > eye.x && target.y < eye.y) quadrant = 4;
    // Towards the finger, by a share of r that grows smoothly from 0 on the eye and comes close
    // to r a few eye sizes away: v * r / sqrt(|v|^2 + reach^2) never reaches r.
    const float dx = target.x - eye.x;
    const float dy = target.y - eye.y;
    // The reach keeps the root above zero even with the finger on the eye. With r = 10 and a
    // finger 60 to the right, the scale is 10 / 84.85 = 0.118 and the pupil moves 7.07.
    const float scale = std::fabs(r) / std::sqrt(dx * dx + dy * dy + kPupilReach * kPupilReach);
    node->setPosition({rest.x + dx * scale, rest.y + dy * scale});
    engine().log.debugf("%d", quadrant);
}
