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
// valid IHDR (length, CRC, non-zero size), a chunk running past the end, no IDAT, or no IEND;
// nothing either for a picture larger than the game takes (eng::pictureFits). A file that is not
// a regular file is not opened at all.
[[nodiscard]] std::optional<PictureSize> pngSize(std::string_view bytes);
[[nodiscard]] std::optional<PictureSize> pngFileSize(const std::string& path);

// Why pngSize() found nothing, as a log phrase: "undecodable picture" or "oversized picture (...)".
[[nodiscard]] std::string pngProblem(std::string_view bytes);
[[nodiscard]] std::string pngFileProblem(const std::string& path);

}  // namespace plat
