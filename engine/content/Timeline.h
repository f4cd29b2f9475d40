#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"

namespace eng {

// Key-frame animation data of a layout file: tracks of key frames per node and property,
// and named animations, each a range of frames.
struct TimelineData {
    enum class Property { Position, Scale, Rotation, Opacity, Visible, Image };
    using Curve = double (*)(double);

    struct Key {
        int frame = 0;
        float x = 0, y = 0;  // position, scale (x, y); rotation and opacity in x
        bool on = true;      // visibility
        std::string image;
        Curve ease = nullptr;  // towards the next key; null is linear
        bool hold = false;     // keep this value until the next key
    };
    struct Track {
        std::string node;  // path below the timeline's node ("a/b"), empty for that node itself
        Property property = Property::Position;
        std::vector<Key> keys;  // ascending frames
    };
    struct Animation {
        std::string name;
        int start = 0, end = 0;
    };

    float fps = 60;
    std::vector<Track> tracks;
    std::vector<Animation> animations;

    [[nodiscard]] const Animation* animation(const std::string& name) const;
    // The easing curve of that name ("linear", "quadIn", "cubicInOut", "backOut", ...), or nothing.
    [[nodiscard]] static bool curveByName(const std::string& name, Curve& curve, bool& hold);
};

// Plays the animations of a layout's timeline on the tree it is run on. Run it on the layout's
// root node (`root->runAction(timeline)`): it then advances with that node and stops with its
// `stopAllActions`; `play` after such a stop runs it on the same node again. Frames advance at
// the timeline's frame rate (60 per second) in whole frames; values between key frames follow
// the key's easing. While an animation plays, only the tracks with a key frame inside its range
// are applied, so several timelines from the same file can play different animations on one
// tree at once. A looping animation of frames [s, e] repeats every e - s frames.
class Timeline : public Action, public std::enable_shared_from_this<Timeline> {
public:
    Timeline(std::shared_ptr<const TimelineData> data, std::string source);

    void start(Node* target) override;
    bool step(double dt) override;
    void stop() override;
    // A timeline that is not playing does nothing; one that plays is quiet until the first of
    // its coming frames that moves a node by a pixel (Sight), changes an opacity, a picture or
    // a visibility, or ends the animation.
    [[nodiscard]] double quietFor(const Sight& sight) const override;

    // Plays the named animation from its first frame; false (and a log line) if there is none.
    bool play(const std::string& animation, bool loop);
    // Shows one frame (every track) and holds it.
    void gotoFrameAndPause(int frame);
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }

    [[nodiscard]] bool playing() const { return playing_ && !paused_; }
    [[nodiscard]] int currentFrame() const { return frame_; }
    [[nodiscard]] const std::string& currentAnimation() const { return animation_; }
    [[nodiscard]] bool hasAnimation(const std::string& name) const { return data_->animation(name) != nullptr; }
    [[nodiscard]] const TimelineData& data() const { return *data_; }
    // Called when an animation played once reaches its last frame.
    void setFinishedCallback(std::function<void(const std::string& animation)> fn) { finished_ = std::move(fn); }

private:
    struct Bound {
        const TimelineData::Track* track;
        std::weak_ptr<Node> node;
    };
    void bind(Node* target);
    void apply(int frame, bool allTracks);
    // Whether the track takes part in the animation playing (or in every pose, `allTracks`).
    [[nodiscard]] bool applies(const TimelineData::Track& track, bool allTracks) const;
    // The frame shown after `frames` whole frames of the animation playing, and whether it ends it.
    [[nodiscard]] int frameAfter(long long frames, bool& finished) const;
    void ensureRunning();

    std::shared_ptr<const TimelineData> data_;
    std::string source_;
    std::weak_ptr<Node> home_;
    std::vector<Bound> bound_;
    std::string animation_;
    int start_ = 0, end_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    double elapsed_ = 0;
    int frame_ = 0;
    int applied_ = -1;
    std::function<void(const std::string&)> finished_;
};

using TimelinePtr = std::shared_ptr<Timeline>;

}  // namespace eng
