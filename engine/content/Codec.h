#pragma once
#include <optional>
#include <string>

#include "engine/core/Size.h"

namespace eng::codec {

// Decodes standard base64 (whitespace ignored, padding optional); nothing on a bad character.
[[nodiscard]] std::optional<std::string> base64Decode(const std::string& text);

// Inflates gzip- or zlib-wrapped data; nothing when it is corrupt or would exceed `limit` bytes.
[[nodiscard]] std::optional<std::string> inflate(const std::string& data, std::size_t limit = 16u << 20);

// The pixel size stored in a PNG header; nothing when the bytes are not a PNG or the size is
// more than a picture may have (engine/render/PictureLimits.h).
[[nodiscard]] std::optional<Size> pngSize(const std::string& bytes);

}  // namespace eng::codec
