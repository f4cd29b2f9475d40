#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace plat {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The pixel size of a PNG, found by walking its chunk headers without decoding any pixels.
// Nothing for data that is not a complete PNG: a wrong signature, a first chunk that is not a
// valid IHDR (length, CRC, non-zero size), a chunk running past the end, no IDAT, or no IEND.
[[nodiscard]] std::optional<PictureSize> pngSize(std::string_view bytes);
[[nodiscard]] std::optional<PictureSize> pngFileSize(const std::string& path);

}  // namespace plat
