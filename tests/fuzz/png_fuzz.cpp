// The PNG header readers: the engine's quick one and the full chunk walk must agree on every
// picture the walk accepts, and neither accepts a size larger than a picture may have.
#include "FuzzSupport.h"
#include "engine/content/Codec.h"
#include "engine/render/PictureLimits.h"
#include "platform/files/PngInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz::text(data, size);
    const auto walked = plat::pngSize(bytes);
    const auto quick = eng::codec::pngSize(bytes);
    const std::string problem = plat::pngProblem(bytes);
    if (walked) {
        FUZZ_CHECK(eng::pictureFits(walked->width, walked->height));
        FUZZ_CHECK(quick && quick->width == static_cast<float>(walked->width) &&
                   quick->height == static_cast<float>(walked->height));
    } else {
        FUZZ_CHECK(!problem.empty());
    }
    if (quick)
        FUZZ_CHECK(eng::pictureFits(static_cast<std::int64_t>(quick->width), static_cast<std::int64_t>(quick->height)));
    return 0;
}
