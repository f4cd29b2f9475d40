#pragma once
#include <cstdint>
#include <string>

namespace eng {

// The largest picture the game takes, checked on the header before any pixel is decoded: the
// game's biggest picture (1920 × 640) with a wide margin. A small file can claim gigabytes of
// pixels, so nothing larger is decoded, measured or shown.
inline constexpr std::int64_t kMaxPictureSide = 4096;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{16} << 20;

[[nodiscard]] constexpr bool pictureFits(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

// The log phrase of a picture refused for its size, as "oversized picture (W x H, ...)".
[[nodiscard]] inline std::string oversizedPicture(std::int64_t width, std::int64_t height) {
    return "oversized picture (" + std::to_string(width) + " x " + std::to_string(height) + ", more than " +
           std::to_string(kMaxPictureSide) + " on a side or 16 M pixels)";
}

}  // namespace eng
