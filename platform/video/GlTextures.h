#pragma once
#include <cstdint>

#include "platform/files/Picture.h"
#include "platform/video/SoftCanvas.h"

namespace plat {

// Whether a GL context is current on the main thread. Textures outliving the window are then
// dropped without GL calls, and pictures loaded without a context get no GPU handle.
void setGlContextAlive(bool alive);
[[nodiscard]] bool glContextAlive();

// Keeps the pixels of textures made from now on in memory, for the CPU renderer, instead of
// uploading them to GL (set while no texture is live; a new or lost context clears it).
// Blue first: red and blue trade places in each texel, to match a canvas drawn blue first.
void setTexturesInMemory(bool on, bool blueFirst = false);

// Uploads premultiplied RGBA pixels as a linear-filtered, edge-clamped texture (or keeps them in
// memory); 0 on failure (no context, or larger than the GPU allows).
[[nodiscard]] std::uint32_t uploadTexture(const Picture& premultiplied);
// The pixels of a texture kept in memory; nothing for other handles.
[[nodiscard]] const SoftTexture* textureInMemory(std::uint32_t handle);
// Deletes a texture made by uploadTexture; the releaser of every GPU-backed eng::Texture.
void releaseTexture(std::uint32_t handle);
// Samples the texture, bound now, nearest or linear; a texture not made by uploadTexture is left alone.
void setBoundTextureFilter(std::uint32_t handle, bool nearest);
// Textures made by uploadTexture and not yet released (leak checks in tests).
[[nodiscard]] int liveTextureCount();

// What the renderer needs to know of a texture's pixels. GL thread only.
struct TextureFacts {
    bool opaque = false;       // every texel has full alpha
    std::uint64_t serial = 0;  // textureSerial() just after it was uploaded
    // The texels that are not fully transparent: x0 ≤ x < x1, y0 ≤ y < y1, top row 0 (empty when none).
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width = 0, height = 0;
    bool nearest = false;  // sampled nearest now (uploaded linear)
};
// Grows with every upload and release: unchanged means no texture changed its pixels.
[[nodiscard]] std::uint64_t textureSerial();
// The facts of a live texture made by uploadTexture; nothing for other handles.
[[nodiscard]] const TextureFacts* textureFacts(std::uint32_t handle);

}  // namespace plat
