#pragma once
#include <cstdint>
#include <string>

namespace eng {

// The largest picture the game takes, checked on the header before any pixel is decoded: the
// game's biggest picture (1920 × 640, 1.2 M pixels) with a wide margin. A small file can claim
// gigabytes of pixels, so nothing larger is decoded, measured or shown. Decoding holds a
// picture two or three times over for a moment, so 4 M pixels (16 MiB) keep that moment small.
inline constexpr std::int64_t kMaxPictureSide = 4096;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{4} << 20;

[[nodiscard]] constexpr bool pictureFits(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

// The log phrase of a picture refused for its size, as "oversized picture (W x H, ...)".
[[nodiscard]] inline std::string oversizedPicture(std::int64_t width, std::int64_t height) {
    return "oversized picture (" + std::to_string(width) + " x " + std::to_string(height) + ", more than " +
           std::to_string(kMaxPictureSide) + " on a side or 4 M pixels)";
}

}  // namespace eng
