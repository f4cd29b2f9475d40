/*
 * Supplies textures that have a name, width and height but no pixels, so sizes are known without a
 * GPU. A picture whose size cannot be read gives null. DesktopLoop installs this source when it
 * shuts down.
 */
#include "platform/files/HeaderImageSource.h"

#include "platform/files/PngInfo.h"

namespace plat {

eng::TexturePtr HeaderImageSource::load(const std::string& name, const std::string& path) {
    const auto size = pngFileSize(path);
    if (!size) return nullptr;
    return std::make_shared<eng::Texture>(name, size->width, size->height);
}

std::string HeaderImageSource::problemWith(const std::string& path) { return pngFileProblem(path); }

eng::TexturePtr HeaderImageSource::loadBytes(const std::string& name, const std::string& bytes) {
    const auto size = pngSize(bytes);
    if (!size) return nullptr;
    return std::make_shared<eng::Texture>(name, size->width, size->height);
}

}  // namespace plat
