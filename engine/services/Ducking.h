#pragma once

namespace eng {

// How the music steps back while a line is spoken: a gain that follows whether speech sounds,
// fading down to `depthDb` in `downSeconds` when a line starts, holding `holdSeconds` after the
// last one ends (so that lines close together don't make it pump) and fading back up in
// `upSeconds`. The fades are straight in decibels, as the ear hears them. A value type, stepped
// by whoever plays the sound; not thread-safe.
class Ducking {
public:
    struct Shape {
        float depthDb = -8.0f;
        float downSeconds = 0.12f;
        float holdSeconds = 0.2f;
        float upSeconds = 0.5f;
    };

    Ducking() = default;
    explicit Ducking(Shape shape) : shape_(shape) {}

    // Moves on by `seconds` (negative or not finite counts as none), with speech sounding or not,
    // and returns the gain the music has now.
    float advance(bool speaking, float seconds);
    // 1 when the music plays at its own volume, down to the depth's gain while a line sounds.
    [[nodiscard]] float gain() const;
    [[nodiscard]] const Shape& shape() const { return shape_; }

private:
    Shape shape_;
    float db_ = 0.0f;     // where the fade is now, from 0 down to the depth
    float quiet_ = 0.0f;  // seconds since speech last sounded
};

}  // namespace eng
