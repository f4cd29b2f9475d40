#include "platform/video/GlImageSource.h"

#include "platform/files/Picture.h"
#include "platform/files/PngInfo.h"
#include "platform/video/GlTextures.h"

namespace plat {

namespace {

eng::TexturePtr makeTexture(const std::string& name, std::optional<Picture> picture) {
    if (!picture) return nullptr;
    premultiply(*picture);
    const std::uint32_t handle = uploadTexture(*picture);
    if (handle == 0) return nullptr;
    return std::make_shared<eng::Texture>(name, picture->width, picture->height, handle, &releaseTexture);
}

}  // namespace

eng::TexturePtr GlImageSource::load(const std::string& name, const std::string& path) {
    if (!glContextAlive()) {
        const auto size = pngFileSize(path);
        return size ? std::make_shared<eng::Texture>(name, size->width, size->height) : nullptr;
    }
    return makeTexture(name, decodePictureFile(path));
}

eng::TexturePtr GlImageSource::loadBytes(const std::string& name, const std::string& bytes) {
    if (!glContextAlive()) {
        const auto size = pngSize(bytes);
        return size ? std::make_shared<eng::Texture>(name, size->width, size->height) : nullptr;
    }
    return makeTexture(name, decodePictureBytes(bytes));
}

}  // namespace plat
