#pragma once
#include <cstdint>

namespace eng {

// An opaque tint; white leaves a picture unchanged.
struct Color3 {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3&) const = default;
    [[nodiscard]] static constexpr Color3 white() { return {255, 255, 255}; }
    [[nodiscard]] static constexpr Color3 black() { return {0, 0, 0}; }
};

// A colour with alpha, used for vertices and particles.
struct Color4 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4&) const = default;
};

}  // namespace eng
