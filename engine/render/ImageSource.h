#pragma once
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace eng {

// Turns a resolved picture file into a texture. The desktop back-end decodes and uploads it;
// the headless one reads only the picture's size so that hit tests use the real sizes.
class ImageSource {
public:
    virtual ~ImageSource() = default;
    // Returns null for a file that cannot be read or decoded.
    [[nodiscard]] virtual TexturePtr load(const std::string& name, const std::string& path) = 0;
    // Why the file could not be made a texture, for the log line: "undecodable picture" unless
    // the source knows better (a picture too large to be taken, say). Called after load() failed.
    [[nodiscard]] virtual std::string problemWith(const std::string& /*path*/) { return "undecodable picture"; }
    // Decodes a picture held in memory (PNG bytes, e.g. embedded in a particle file) under the
    // given name; null when the bytes cannot be decoded or the source cannot decode from memory.
    [[nodiscard]] virtual TexturePtr loadBytes(const std::string& /*name*/, const std::string& /*bytes*/) {
        return nullptr;
    }
};

}  // namespace eng
