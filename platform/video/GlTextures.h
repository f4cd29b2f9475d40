#pragma once
#include <cstdint>

#include "platform/files/Picture.h"

namespace plat {

// Whether a GL context is current on the main thread. Textures outliving the window are then
// dropped without GL calls, and pictures loaded without a context get no GPU handle.
void setGlContextAlive(bool alive);
[[nodiscard]] bool glContextAlive();

// Uploads premultiplied RGBA pixels as a linear-filtered, edge-clamped texture; 0 on failure
// (no context, or larger than the GPU allows).
[[nodiscard]] std::uint32_t uploadTexture(const Picture& premultiplied);
// Deletes a texture made by uploadTexture; the releaser of every GPU-backed eng::Texture.
void releaseTexture(std::uint32_t handle);
// Textures made by uploadTexture and not yet released (leak checks in tests).
[[nodiscard]] int liveTextureCount();

}  // namespace plat
