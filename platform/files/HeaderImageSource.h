#pragma once
#include "engine/render/ImageSource.h"

namespace plat {

// Pictures for runs without a GPU: textures carry the real pixel size (read from the PNG
// header, nothing decoded) and no GPU handle, so hit tests behave as in a window.
class HeaderImageSource : public eng::ImageSource {
public:
    [[nodiscard]] eng::TexturePtr load(const std::string& name, const std::string& path) override;
    [[nodiscard]] eng::TexturePtr loadBytes(const std::string& name, const std::string& bytes) override;
    [[nodiscard]] std::string problemWith(const std::string& path) override;
};

}  // namespace plat
