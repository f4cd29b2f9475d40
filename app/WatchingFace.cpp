/*
 * Places numbered sprites on a body node, starts the blink on the third and shifts the second
 * towards a finger. The boy and horse builders only supply positions and depths to the general
 * builder, which also records where the pupil rests. Following and resting work from that recorded
 * place, so they do nothing until a build has made a pupil.
 */
#include "app/WatchingFace.h"

#include "app/Music.h"
#include "app/Placing.h"
#include "engine/core/Sprite.h"

void WatchingFace::build(Music& music, eng::Node* body, const std::string& pictures, const std::string& names,
                         std::span<const eng::Vec2> positions, std::span<const int> z) {
    // Forgets the pointers only; sprites of an earlier build are not taken off their body here.
    parts_.clear();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        parts_.push_back(placeSprite(body, pictures + n + ".png", positions[i], i < z.size() ? z[i] : 0, names + n));
    }
    if (eng::Sprite* lid = part(2)) music.eyeBlink(lid, 0.07f);
    if (pupil()) pupilRest_ = pupil()->position();
}

namespace {
// Eye white and pupil sit behind the boy picture, which has the eye openings cut out.
constexpr eng::Vec2 kBoyFace[4] = {{344, 696}, {340, 694.5f}, {342.5f, 701}, {342.5f, 648.1f}};
constexpr int kBoyFaceZ[4] = {-2, -1, 1, 1};
constexpr int kHorseEyeZ[3] = {-1, -1, -1};
}  // namespace

void WatchingFace::buildBoyFace(Music& music, eng::Node* boy, const std::string& names) {
    build(music, boy, "HorseRoomCleaup/boy/", names, kBoyFace, kBoyFaceZ);
}

void WatchingFace::buildHorseEyes(Music& music, eng::Node* horse, const std::string& pictures, const std::string& names,
                                  std::span<const eng::Vec2, 3> positions) {
    build(music, horse, pictures, names, positions, kHorseEyeZ);
}

void WatchingFace::follow(Music& music, eng::Vec2 finger) const {
    if (pupil()) music.iMover(2.0f, pupil(), pupilRest_, finger);
}

void WatchingFace::rest() const {
    if (pupil()) pupil()->setPosition(pupilRest_);
}
