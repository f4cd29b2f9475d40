#pragma once
#include "engine/render/ImageSource.h"

namespace plat {

// Pictures for a window: decoded, premultiplied and uploaded to the current GL context; the
// GPU texture is deleted when the last eng::Texture holding it goes. Without a current context
// (the window is closed) pictures keep their size but get no GPU handle.
class GlImageSource : public eng::ImageSource {
public:
    [[nodiscard]] eng::TexturePtr load(const std::string& name, const std::string& path) override;
    [[nodiscard]] eng::TexturePtr loadBytes(const std::string& name, const std::string& bytes) override;
};

}  // namespace plat
