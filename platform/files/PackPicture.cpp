/*
 * Reads a picture by name through the file lookup, measures it from its header and decodes it
 * last, so a picture refused for its size costs one bounded read and no pixel memory. Each failing
 * step logs one warning and yields nothing.
 */
#include "platform/files/PackPicture.h"

#include "engine/files/FileLookup.h"
#include "engine/util/Excerpt.h"
#include "engine/util/Log.h"
#include "platform/files/PngInfo.h"

namespace plat {

namespace {
// A PNG of the largest picture taken, stored uncompressed, with room to spare.
constexpr std::uint64_t kMaxPackPictureBytes = std::uint64_t{96} << 20;
}  // namespace

std::optional<Picture> decodePackPicture(const eng::FileLookup& files, eng::Log& log, const std::string& name,
                                         int maxSide) {
    std::string problem;
    const auto bytes = files.read(name, kMaxPackPictureBytes, problem);
    if (!bytes) {
        log.warning(eng::namedProblem(problem == "missing" ? "missing picture" : problem + ": picture", name));
        return std::nullopt;
    }
    const auto size = pngSize(*bytes);
    if (!size) {
        log.warning(eng::namedProblem(pngProblem(*bytes), name));
        return std::nullopt;
    }
    // A side equal to the limit passes: with maxSide 256, 256 x 256 goes on to the decoder while
    // 257 x 16 is refused, as one side too long is enough.
    if (size->width > maxSide || size->height > maxSide) {
        log.warning(eng::namedProblem("picture too large for its use (" + std::to_string(size->width) + " x " +
                                          std::to_string(size->height) + ", more than " + std::to_string(maxSide) +
                                          " on a side)",
                                      name));
        return std::nullopt;
    }
    std::string why;
    auto picture = decodePictureBytes(*bytes, &why);
    // After a failed decode the picture is empty, so the return below serves both outcomes.
    if (!picture) log.warning(eng::namedProblem("undecodable picture (" + why + ")", name));
    return picture;
}

}  // namespace plat
