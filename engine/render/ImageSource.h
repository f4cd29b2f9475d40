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
    // Decodes a picture held in memory (PNG bytes, e.g. embedded in a particle file) under the
    // given name; null when the bytes cannot be decoded or the source cannot decode from memory.
    [[nodiscard]] virtual TexturePtr loadBytes(const std::string& /*name*/, const std::string& /*bytes*/) {
        return nullptr;
    }
};

}  // namespace eng
