#include "platform/video/GlTextures.h"

#include "platform/video/GlApi.h"

namespace plat {

namespace {
bool g_alive = false;
int g_live = 0;
}  // namespace

void setGlContextAlive(bool alive) { g_alive = alive; }
bool glContextAlive() { return g_alive; }

std::uint32_t uploadTexture(const Picture& p) {
    if (!g_alive || p.width <= 0 || p.height <= 0 || p.rgba.size() < std::size_t(p.width) * std::size_t(p.height) * 4)
        return 0;
    GLint maxSize = 0;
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
        glDeleteTextures(1, &tex);
        return 0;
    }
    ++g_live;
    return tex;
}

void releaseTexture(std::uint32_t handle) {
    if (handle == 0) return;
    --g_live;
    if (!g_alive) return;  // the context and all its textures are already gone
    const GLuint tex = handle;
    glDeleteTextures(1, &tex);
}

int liveTextureCount() { return g_live; }

}  // namespace plat
