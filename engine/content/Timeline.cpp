/*
 * Turns key-frame tracks into node changes: elapsed seconds become a whole frame number, each
 * bound track is sampled at that frame, and the value is set on its node. start() resolves the
 * track paths to nodes, after which play() or gotoFrameAndPause() picks the frame and step() moves
 * it on. applied_ remembers the frame last shown, so apply() skips repeats, and callers reset it
 * to -1 to force a pose. quietFor() runs the same frame arithmetic ahead of time to tell how long
 * the picture stays unchanged.
 */
#include "engine/content/Timeline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/actions/Ease.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"

namespace eng {

namespace {

double quadIn(double t) { return t * t; }
double quadOut(double t) { return t * (2 - t); }
double quadInOut(double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }
double cubicIn(double t) { return t * t * t; }
double cubicOut(double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }
double sineIn(double t) { return 1 - std::cos(t * std::numbers::pi / 2); }
double sineOut(double t) { return std::sin(t * std::numbers::pi / 2); }
double sineInOut(double t) { return 0.5 * (1 - std::cos(t * std::numbers::pi)); }
// Overshoots the end a little, then settles.
double backOut(double t) {
    // Rises to about 1.1 near t = 0.58 before coming back to exactly 1, so eased values can leave
    // the range between two keys.
    constexpr double s = 1.70158;
    const double u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}
double backIn(double t) {
    constexpr double s = 1.70158;
    return t * t * ((s + 1) * t - s);
}
double elasticOut(double t) {
    // The ends are returned exactly, because the formula gives about 1.0005 at t = 1 and the value
    // would miss its key.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    return std::pow(2, -10 * t) * std::sin((t - 0.075) * 2 * std::numbers::pi / 0.3) + 1;
}
double bounceOut(double t) {
    // Four parabolas that meet at 1: the first reaches n / (d * d) = 1 at t = 1 / d, and the later
    // ones dip to 0.75, 0.9375 and 0.984375.
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5 / d; return n * t * t + 0.75; }
    if (t < 2.5 / d) { t -= 2.25 / d; return n * t * t + 0.9375; }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}
double cubicInOut(double t) { return easing::cubicInOut(t); }
double bounceInOut(double t) { return easing::bounceInOut(t); }
double expoInOut(double t) { return easing::exponentialInOut(t); }
double circInOut(double t) { return easing::circleInOut(t); }
// Fixes the second argument so that the function fits the one-parameter Curve pointer.
double elasticInOut(double t) { return easing::elasticInOut(t, 0.3); }

// A track's value at a frame: the key at or before it, eased towards the next one.
struct TrackValue {
    float x = 0, y = 0;
    const TimelineData::Key* key = nullptr;  // the key at or before the frame (the first before any)
};
// Needs at least one key, in ascending frames. With x = 0 at frame 10 and x = 100 at frame 20,
// frame 15 gives 50 when linear; frames before 10 give 0 and frames after 20 give 100.
TrackValue valueAt(const std::vector<TimelineData::Key>& keys, int frame) {
    std::size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].frame <= frame) ++i;
    const TimelineData::Key& k = keys[i];
    TrackValue v{k.x, k.y, &k};
    if (frame > k.frame && i + 1 < keys.size() && !k.hold) {
        const TimelineData::Key& n = keys[i + 1];
        // The divisor is above zero: the search stopped at k because n lies beyond `frame`, even
        // when several keys share a frame.
        double t = static_cast<double>(frame - k.frame) / static_cast<double>(n.frame - k.frame);
        if (k.ease) t = k.ease(t);
        v.x = static_cast<float>(k.x + (n.x - k.x) * t);
        v.y = static_cast<float>(k.y + (n.y - k.y) * t);
    }
    return v;
}

// Clamping comes before the narrowing, since an overshooting curve can pass 255 and would
// otherwise wrap round to nearly transparent.
std::uint8_t opacityOf(float x) { return static_cast<std::uint8_t>(std::lround(std::clamp(x, 0.0f, 255.0f))); }

// Whether the track's node, posed at frame `b` instead of `a`, is drawn visibly otherwise.
bool showsChange(const TimelineData::Track& track, const TrackValue& a, const TrackValue& b, const Sight& sight) {
    using P = TimelineData::Property;
    const double pixels = sight.pixelsPerUnit;
    switch (track.property) {
        case P::Position: return std::hypot(b.x - a.x, b.y - a.y) * pixels >= Sight::kPixel;
        case P::Scale: return sight.resized(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y))) * pixels >= Sight::kPixel;
        case P::Rotation: return sight.turned(b.x - a.x) * pixels >= Sight::kPixel;
        // Compares the rounded values that nodes receive, so 100.2 against 100.4 is no change.
        case P::Opacity: return opacityOf(a.x) != opacityOf(b.x);
        case P::Visible: return a.key->on != b.key->on;
        case P::Image: return a.key->image != b.key->image;
    }
    return true;
}

}  // namespace

const TimelineData::Animation* TimelineData::animation(const std::string& name) const {
    for (const auto& a : animations) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

bool TimelineData::curveByName(const std::string& name, Curve& curve, bool& hold) {
    struct Entry { const char* name; Curve curve; };
    static const Entry table[] = {
        {"linear", nullptr},       {"quadIn", quadIn},         {"quadOut", quadOut},       {"quadInOut", quadInOut},
        {"cubicIn", cubicIn},      {"cubicOut", cubicOut},     {"cubicInOut", cubicInOut}, {"sineIn", sineIn},
        {"sineOut", sineOut},      {"sineInOut", sineInOut},   {"backIn", backIn},         {"backOut", backOut},
        {"elasticOut", elasticOut}, {"elasticInOut", elasticInOut}, {"bounceOut", bounceOut}, {"bounceInOut", bounceInOut},
        {"expoInOut", expoInOut},  {"circInOut", circInOut},
    };
    // Success is told by the return value alone, as "linear" and "hold" both give a null curve.
    // For an unknown name `curve` is left as it was.
    hold = false;
    if (name == "hold") {
        curve = nullptr;
        hold = true;
        return true;
    }
    for (const auto& e : table) {
        if (name == e.name) {
            curve = e.curve;
            return true;
        }
    }
    return false;
}

// Null data is replaced by an empty set, so the other methods can use data_ unchecked.
Timeline::Timeline(std::shared_ptr<const TimelineData> data, std::string source)
    : data_(data ? std::move(data) : std::make_shared<TimelineData>()), source_(std::move(source)) {}

void Timeline::start(Node* target) {
    Action::start(target);
    // Running again on the same node keeps the bindings; a different node, or a first run,
    // resolves all paths anew.
    if (target && target != home_.lock().get()) {
        home_ = target->weak_from_this();
        bind(target);
    }
    // Show the current pose at once (a timeline told to pause or play before it ran).
    if (playing_ || applied_ >= 0) {
        const int f = frame_;
        applied_ = -1;
        apply(f, !playing_);
    }
}

void Timeline::bind(Node* target) {
    bound_.clear();
    Engine* e = Engine::current();
    for (const auto& t : data_->tracks) {
        Node* n = t.node.empty() ? target : target->findPath(t.node);
        if (!n) {
            if (e) e->log.warning("timeline of \"" + source_ + "\": no node \"" + t.node + "\"");
            continue;
        }
        // Stores a raw pointer into data_, which this object holds for its whole life, and a weak
        // one to the node, so that the timeline doesn't keep removed nodes alive.
        bound_.push_back({&t, n->weak_from_this()});
    }
}

void Timeline::stop() {
    playing_ = false;
    Action::stop();
}

// Does nothing before the first start() or once the home node is gone. shared_from_this() requires
// the timeline to be owned by a shared_ptr.
void Timeline::ensureRunning() {
    const NodePtr home = home_.lock();
    if (home && stopped()) home->runAction(shared_from_this());
}

bool Timeline::play(const std::string& animation, bool loop) {
    const TimelineData::Animation* a = data_->animation(animation);
    if (!a) {
        if (Engine* e = Engine::current()) e->log.warning("timeline of \"" + source_ + "\": no animation \"" + animation + "\"");
        return false;
    }
    animation_ = a->name;
    start_ = a->start;
    end_ = a->end;
    loop_ = loop;
    playing_ = true;
    paused_ = false;
    elapsed_ = 0;
    frame_ = start_;
    // Forces the first frame to be applied even if the same frame number was shown last, perhaps
    // by another animation with other tracks.
    applied_ = -1;
    ensureRunning();
    if (target_ && !stopped()) apply(frame_, false);
    return true;
}

void Timeline::gotoFrameAndPause(int frame) {
    playing_ = false;
    paused_ = false;
    animation_.clear();
    // Not below 0, because start() takes a non-negative applied_ as the sign that a pose is
    // waiting to be shown.
    frame_ = std::max(frame, 0);
    applied_ = -1;
    ensureRunning();
    if (target_ && !stopped()) apply(frame_, true);
    else applied_ = frame_;  // shown when the timeline is run
}

bool Timeline::step(double dt) {
    if (!playing_ || paused_ || !(dt > 0)) return false;
    elapsed_ += dt;
    // The frame comes from the total time, so rounding doesn't pile up from step to step. The
    // small addition lets 2.9999999 count as frame 3.
    const auto frames = static_cast<long long>(std::floor(elapsed_ * data_->fps + 1e-6));
    const int length = end_ - start_;
    int f = start_;
    bool finished = false;
    if (loop_) {
        // For frames 10 to 30, 45 elapsed frames give 10 + 45 % 20 = 15, and frame 30 itself wraps
        // to 10. A zero length must not reach the modulo.
        f = length > 0 ? start_ + static_cast<int>(frames % length) : start_;
    } else if (frames >= length) {
        f = end_;
        finished = true;
    } else {
        f = start_ + static_cast<int>(frames);
    }
    frame_ = f;
    apply(f, false);
    if (finished) {
        // Cleared before the callback, so that a play() made inside it stays in effect. The
        // function is copied first because the callback may replace finished_.
        playing_ = false;
        if (auto fn = finished_) fn(animation_);
    }
    return false;  // a timeline stays on its node until stopped
}

bool Timeline::applies(const TimelineData::Track& track, bool allTracks) const {
    // valueAt() reads the first key unconditionally, so tracks without keys have to be dropped
    // here.
    if (track.keys.empty()) return false;
    if (allTracks) return true;
    // Both ends count. A track with keys only at 0 and 100 is left alone while frames 20 to 40
    // play, though gotoFrameAndPause() would pose it.
    return std::any_of(track.keys.begin(), track.keys.end(),
                       [&](const TimelineData::Key& k) { return k.frame >= start_ && k.frame <= end_; });
}

// Has to choose frames exactly as step() does, or quietFor() would predict the wrong moment.
int Timeline::frameAfter(long long frames, bool& finished) const {
    const int length = end_ - start_;
    finished = false;
    if (loop_) return length > 0 ? start_ + static_cast<int>(frames % length) : start_;
    if (frames >= length) {
        finished = true;
        return end_;
    }
    return start_ + static_cast<int>(frames);
}

void Timeline::apply(int frame, bool allTracks) {
    if (frame == applied_) return;
    applied_ = frame;
    // Keep the nodes alive while they change.
    for (const Bound& b : bound_) {
        if (!applies(*b.track, allTracks)) continue;
        const NodePtr node = b.node.lock();
        if (!node) continue;
        const TrackValue v = valueAt(b.track->keys, frame);
        switch (b.track->property) {
            case TimelineData::Property::Position: node->setPosition(v.x, v.y); break;
            case TimelineData::Property::Scale: node->setScale(v.x, v.y); break;
            case TimelineData::Property::Rotation: node->setRotation(v.x); break;
            case TimelineData::Property::Opacity: node->setOpacity(opacityOf(v.x)); break;
            case TimelineData::Property::Visible: node->setVisible(v.key->on); break;
            case TimelineData::Property::Image:
                // Image keys affect sprites only, and a picture already showing is not set again.
                if (auto* s = dynamic_cast<Sprite*>(node.get()); s && s->pictureName() != v.key->image) s->setPicture(v.key->image);
                break;
        }
    }
}

double Timeline::quietFor(const Sight& sight) const {
    if (!playing()) return std::numeric_limits<double>::infinity();
    // A pose not yet shown (just played, or moved since) is due at once.
    const double fps = data_->fps;
    if (!(fps > 0) || applied_ != frame_) return 0.0;
    const auto done = static_cast<long long>(std::floor(elapsed_ * fps + 1e-6));
    // The frames of the next two seconds at most; a longer calm is looked at again then.
    const long long lookahead = std::max(1LL, static_cast<long long>(std::ceil(2 * fps)));
    std::vector<Sight> sights;
    sights.reserve(bound_.size());
    for (const Bound& b : bound_) {
        const NodePtr node = b.node.lock();
        // A vanished node still gets an entry, keeping the indices of `sights` and bound_ aligned.
        sights.push_back(node ? sight.of(*node) : Sight{});
    }
    long long n = done + 1;
    for (; n <= done + lookahead; ++n) {
        bool finished = false;
        const int f = frameAfter(n, finished);
        // The ending frame counts as a change even if nothing moves, since step() must run then to
        // call the finished callback.
        if (finished) break;
        bool changed = false;
        for (std::size_t i = 0; i < bound_.size() && !changed; ++i) {
            const auto& track = *bound_[i].track;
            if (!applies(track, false) || bound_[i].node.expired()) continue;
            // Measured against the frame on show, not the one before f, so slow movement adds up
            // until it becomes visible.
            changed = showsChange(track, valueAt(track.keys, frame_), valueAt(track.keys, f), sights[i]);
        }
        if (changed) break;
    }
    // Frame n is reached once `elapsed_` has grown to n frames (a hair early, as step() counts).
    return std::max(0.0, (static_cast<double>(n) - 1e-6) / fps - elapsed_);
}

}  // namespace eng
