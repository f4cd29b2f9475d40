/*
 * Turns PNG data into straight-alpha RGBA pixels and writes such pixels back as PNG. A file is
 * read whole under a size cap and then takes the same path as bytes in memory: header check,
 * SDL_image's decoder, copy into a Picture, so no SDL surface outlives a call. Failures come back
 * as an empty result or false, with the reason stored if the caller passed an error pointer.
 */
#include "platform/files/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <limits>

#include "engine/files/ReadFile.h"
#include "platform/files/PngInfo.h"

namespace plat {

namespace {

// More than a PNG of the largest picture taken can need, even stored uncompressed.
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{96} << 20;

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Takes ownership of the surface and converts it to RGBA bytes. A surface that already is RGBA
// (the usual PNG case) is copied once, without a conversion pass.
std::optional<Picture> fromSurface(SDL_Surface* loaded, std::string* error) {
    if (!loaded) {
        setError(error, IMG_GetError());
        return std::nullopt;
    }
    // `rgba` names the surface still owned from here on. After a conversion the loaded one is
    // freed before the result is checked, so a failed conversion leaks nothing.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) {
            setError(error, SDL_GetError());
            return std::nullopt;
        }
    }
    Picture p;
    p.width = rgba->w;
    p.height = rgba->h;
    if (p.width <= 0 || p.height <= 0) {
        SDL_FreeSurface(rgba);
        setError(error, "empty picture");
        return std::nullopt;
    }
    const std::size_t row = std::size_t(p.width) * 4;
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    // SDL may pad rows: at width 3 a row holds 12 bytes, and with a pitch of 16 the rows must be
    // copied one by one to drop the 4 extra bytes.
    if (std::size_t(rgba->pitch) == row) {
        p.rgba.assign(pixels, pixels + row * std::size_t(p.height));
    } else {
        p.rgba.resize(row * std::size_t(p.height));
        for (int y = 0; y < p.height; ++y)
            std::memcpy(p.rgba.data() + row * std::size_t(y), pixels + std::size_t(rgba->pitch) * std::size_t(y), row);
    }
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return p;
}

}  // namespace

std::optional<Picture> decodePictureFile(const std::string& path, std::string* error) {
    eng::FileRead file = eng::readRegularFile(path, kMaxFileBytes);
    if (!file.ok()) {
        setError(error, path + " " + file.why);
        return std::nullopt;
    }
    return decodePictureBytes(file.bytes, error);
}

std::optional<Picture> decodePictureBytes(std::string_view bytes, std::string* error) {
    if (bytes.empty() || bytes.size() > std::size_t(std::numeric_limits<int>::max())) {
        setError(error, "no picture data");
        return std::nullopt;
    }
    // Only complete PNGs of a size the game takes are decoded; the header tells before any pixel.
    if (!pngSize(bytes)) {
        setError(error, pngProblem(bytes));
        return std::nullopt;
    }
    // The stream reads `bytes` in place, so they must stay alive until the decoder returns. The 1
    // below makes IMG_Load_RW close the stream, on failure too; a failed load gives null, which
    // fromSurface() reports.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        setError(error, SDL_GetError());
        return std::nullopt;
    }
    return fromSurface(IMG_Load_RW(rw, 1), error);
}

// Apply once per picture: a second pass would darken it again. Adding 127 rounds to nearest: 200
// at alpha 128 gives 25727 / 255 = 100. At alpha 255 the formula returns the colour itself, hence
// the skip.
void premultiply(Picture& picture) {
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        const unsigned a = picture.rgba[i + 3];
        if (a == 255) continue;
        for (std::size_t c = 0; c < 3; ++c) picture.rgba[i + c] = static_cast<std::uint8_t>((picture.rgba[i + c] * a + 127) / 255);
    }
}

bool savePng(const Picture& picture, const std::string& path, std::string* error) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() < std::size_t(picture.width) * std::size_t(picture.height) * 4) {
        setError(error, "no pixels to save");
        return false;
    }
    // The surface borrows the vector's pixels, and freeing it leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.rgba.data()), picture.width,
                                                         picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        setError(error, SDL_GetError());
        return false;
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        setError(error, IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace plat
