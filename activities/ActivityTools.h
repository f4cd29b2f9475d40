#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "app/Music.h"
#include "app/Steps.h"
#include "engine/core/Node.h"

// The patterns the activities repeat: a tool that pulses until it is taken, a dragged tool
// that flies home when let go, hit tests box-against-point and box-against-box in scene
// coordinates, and rubbing work counted per move with a sound on every 40th.
namespace activityTools {

// Array index of the n-th part, counting from 1 as the node names do ("hoofTools1" is nth(1)).
[[nodiscard]] constexpr std::size_t nth(int n) { return static_cast<std::size_t>(n - 1); }
// Array index of a count from 0.
[[nodiscard]] constexpr std::size_t ix(int i) { return static_cast<std::size_t>(i); }

// The picture "<prefix><n>.png" of a numbered series ("hutmaking/Button/3.png").
[[nodiscard]] inline std::string numbered(const std::string& prefix, int n) { return prefix + std::to_string(n) + ".png"; }

// The tool becomes usable: it pulses until taken.
inline void offer(Music& music, eng::Node* tool) { music.scaleUpDown(tool, 0.3f, 1.1f, 1.0f); }

// The tool is taken: its pulse ends and it has its normal size and colour again.
inline void take(Music& music, eng::Node* tool) { music.reSetNode(tool); }

// A dragged tool that is let go goes back to its return position in 0.3 s.
inline void flyHome(eng::Node* tool, eng::Vec2 home, double seconds = 0.3) {
    tool->runAction(steps::moveTo(seconds, home));
}

// A tap hits when the node's box, in scene coordinates, contains the point.
[[nodiscard]] inline bool hits(const eng::Node* node, eng::Vec2 sceneAt) {
    return node && node->isRunning() && node->worldBoundingBox().contains(sceneAt);
}

// A dragged tool acts when its box meets the target's box (both in scene coordinates).
[[nodiscard]] inline bool overlaps(const eng::Node* tool, const eng::Node* target) {
    return tool && target && tool->worldBoundingBox().intersects(target->worldBoundingBox());
}

// Rubbing work: each counted move adds one; the rubbing sound plays on every 40th.
struct RubCounter {
    int moves = 0;
    void count(Music& music, const char* sound) {
        ++moves;
        if (moves % 40 == 0) music.playEffect(sound, false);
    }
};

}  // namespace activityTools
