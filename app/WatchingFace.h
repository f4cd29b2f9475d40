#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"

class Music;
namespace eng {
class Node;
class Sprite;
}  // namespace eng

// Eyes (or a whole face) drawn over a body picture, whose pupil turns towards the finger: the
// parts are sprites "<pictures><n>.png" (n from 1), children of the body, named "<names><n>".
// The second part is the pupil, the third the lid that blinks.
class WatchingFace {
public:
    // Builds the parts on `body` at `positions` with local z `z` (one per part), and starts the blink.
    void build(Music& music, eng::Node* body, const std::string& pictures, const std::string& names,
               std::span<const eng::Vec2> positions, std::span<const int> z);
    // The boy's face on the boy picture: eye white, pupil, lid and lips at their usual places.
    void buildBoyFace(Music& music, eng::Node* boy, const std::string& names);
    // A horse's eyes on the horse picture (all three parts behind it, at local z -1).
    void buildHorseEyes(Music& music, eng::Node* horse, const std::string& pictures, const std::string& names,
                        std::span<const eng::Vec2, 3> positions);

    // Turns the pupil towards `finger` (scene coordinates), at most 2 units from its rest.
    void follow(Music& music, eng::Vec2 finger) const;
    // Puts the pupil back at its rest place.
    void rest() const;

    [[nodiscard]] eng::Sprite* part(std::size_t index) const { return index < parts_.size() ? parts_[index] : nullptr; }
    [[nodiscard]] eng::Sprite* pupil() const { return part(1); }
    [[nodiscard]] eng::Vec2 pupilRest() const { return pupilRest_; }

private:
    std::vector<eng::Sprite*> parts_;
    eng::Vec2 pupilRest_;
};
