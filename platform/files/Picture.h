#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Decoded pixels: RGBA, 8 bits each, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    [[nodiscard]] const std::uint8_t* pixel(int x, int y) const { return rgba.data() + (std::size_t(y) * width + x) * 4; }
};

// Decodes a PNG picture with straight alpha. Nothing, with a reason in `error`, when it cannot be
// read or decoded, or when its header states a size larger than the game takes (nothing of it
// is decoded then).
[[nodiscard]] std::optional<Picture> decodePictureFile(const std::string& path, std::string* error = nullptr);
[[nodiscard]] std::optional<Picture> decodePictureBytes(std::string_view bytes, std::string* error = nullptr);

// Multiplies the colour channels by alpha (rounded), the convention of every texture.
void premultiply(Picture& picture);

// Writes RGBA pixels (top row first) as a PNG file.
bool savePng(const Picture& picture, const std::string& path, std::string* error = nullptr);

}  // namespace plat
