/*
 * Turns pictures into texture handles, backed either by GL textures or by pixel copies for the CPU
 * renderer, and keeps facts about each one. An upload needs a context marked alive and takes one
 * of the two paths; both end in record, which counts the texture and stores its facts under its
 * handle. Uploads, releases and context changes advance one shared serial, so a caller can compare
 * serials to notice a change.
 */
#include "platform/video/GlTextures.h"

#include <algorithm>
#include <unordered_map>

#include "platform/video/GlApi.h"

namespace plat {

namespace {
bool g_alive = false;
int g_live = 0;
std::uint64_t g_serial = 0;
std::unordered_map<std::uint32_t, TextureFacts> g_facts;
bool g_inMemory = false;
bool g_blueFirst = false;
std::uint32_t g_lastMemoryHandle = 0;
std::unordered_map<std::uint32_t, SoftTexture> g_memory;

// Whether every texel is opaque, and the bounds of those that are not fully transparent.
TextureFacts factsOf(const Picture& p) {
    TextureFacts f;
    f.width = p.width;
    f.height = p.height;
    // Starts inverted so min and max can narrow it; with no visible texel x0 stays at the width
    // and x1 at 0, which reads as empty. In a 4 by 3 picture whose only visible texel is at column
    // 2, row 1, the result is x 2 to 3, y 1 to 2.
    f.x0 = p.width, f.y0 = p.height;
    bool opaque = true;
    for (int y = 0; y < p.height; ++y) {
        // Points at the alpha byte of the row's first texel, hence the 3.
        const std::uint8_t* row = p.rgba.data() + std::size_t(y) * std::size_t(p.width) * 4 + 3;
        int first = -1, last = -1;
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t a = row[std::size_t(x) * 4];
            if (a != 255) opaque = false;
            if (a != 0) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) continue;
        f.x0 = std::min(f.x0, first);
        f.x1 = std::max(f.x1, last + 1);
        f.y0 = std::min(f.y0, y);
        f.y1 = y + 1;
    }
    f.opaque = opaque;
    return f;
}
// Counts a new texture and keeps its facts.
std::uint32_t record(std::uint32_t handle, const Picture& p) {
    ++g_live;
    TextureFacts facts = factsOf(p);
    facts.serial = ++g_serial;
    g_facts[handle] = facts;
    return handle;
}
}  // namespace

void setGlContextAlive(bool alive) {
    // A new or lost context has none of the textures that were known.
    g_alive = alive;
    g_facts.clear();
    g_memory.clear();
    g_inMemory = false;
    g_blueFirst = false;
    // The live count is left alone, since releaseTexture still counts down for handles that
    // outlive the context.
    ++g_serial;
}
bool glContextAlive() { return g_alive; }

void setTexturesInMemory(bool on, bool blueFirst) {
    g_inMemory = on;
    g_blueFirst = on && blueFirst;
}

const SoftTexture* textureInMemory(std::uint32_t handle) {
    const auto it = g_memory.find(handle);
    return it == g_memory.end() ? nullptr : &it->second;
}

std::uint32_t uploadTexture(const Picture& p) {
    // Both paths read width * height * 4 bytes, so a shorter buffer is refused; widening before
    // multiplying avoids int overflow.
    if (!g_alive || p.width <= 0 || p.height <= 0 || p.rgba.size() < std::size_t(p.width) * std::size_t(p.height) * 4)
        return 0;
    if (g_inMemory) {
        // Handles count up from 1 and are never reused while the store lives.
        const std::uint32_t handle = ++g_lastMemoryHandle;
        SoftTexture& t = g_memory[handle] = SoftTexture{p.width, p.height, p.rgba, {}};
        // Swaps only the stored copy; the facts come from the picture and depend on alpha alone.
        if (g_blueFirst)
            for (std::size_t i = 0, n = t.rgba.size(); i + 3 < n; i += 4) std::swap(t.rgba[i], t.rgba[i + 2]);
        findTexelSpans(t);
        return record(handle, p);
    }
    GLint maxSize = 0;
    // If the query sets nothing, maxSize stays 0 and the upload is refused.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (p.width > maxSize || p.height > maxSize) return 0;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    if (tex == 0) return 0;
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows go up top row first, so texture coordinate v = 0 is the picture's top edge.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    if (glGetError() != GL_NO_ERROR) {
        // Nothing is recorded yet, so the name is deleted directly; releaseTexture would lower the
        // count.
        glDeleteTextures(1, &tex);
        return 0;
    }
    return record(tex, p);
}

void releaseTexture(std::uint32_t handle) {
    if (handle == 0) return;
    --g_live;
    g_facts.erase(handle);
    ++g_serial;
    // A handle from the memory store is no GL name and must not reach glDeleteTextures.
    if (g_memory.erase(handle) > 0) return;
    if (!g_alive || g_inMemory) return;  // the context and all its textures are already gone
    const GLuint tex = handle;
    glDeleteTextures(1, &tex);
}

void setBoundTextureFilter(std::uint32_t handle, bool nearest) {
    const auto it = g_facts.find(handle);
    if (g_inMemory || it == g_facts.end() || it->second.nearest == nearest) return;
    it->second.nearest = nearest;
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

int liveTextureCount() { return g_live; }

std::uint64_t textureSerial() { return g_serial; }

// The pointer survives later uploads, but not this texture's release or a context change.
const TextureFacts* textureFacts(std::uint32_t handle) {
    const auto it = g_facts.find(handle);
    return it == g_facts.end() ? nullptr : &it->second;
}

}  // namespace plat
