#include "platform/video/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/video/GlApi.h"

namespace plat {

namespace {

static_assert(sizeof(eng::Vertex) == 20, "vertices are uploaded as they are laid out in the draw list");

// 16-bit indices address at most 65536 vertices per draw call.
constexpr std::size_t kMaxQuads = 16384;
// The stencil holds 8 bits; deeper clips are ignored.
constexpr std::size_t kMaxClipDepth = 255;
// At most this many rectangles are redrawn; more are merged.
constexpr std::size_t kMaxRects = 12;
// Rectangles whose union is at most this many pixels larger than the two are merged.
constexpr long kMergeSlack = 1024;
// Beyond this share of the viewport a frame is redrawn whole.
constexpr double kFullShare = 0.5;
// A backdrop is kept once the leading commands have stayed the same for this many drawn frames,
// and only when at least this many of its pictures lie under what is redrawn.
constexpr int kSteadyFrames = 8;
constexpr std::size_t kMinBackdrop = 2;
// More textures than this arriving while a backdrop is kept or awaited: a scene is loading.
constexpr int kLoadingTextures = 8;
// Lists that differ in length are aligned (longest common subsequence) up to this many cells.
constexpr std::size_t kMaxAlignCells = 65536;

const char* kVertexShader = R"(#version 120
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec2 u_scale;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_pos * u_scale - 1.0, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

const char* kFragmentShader = R"(#version 120
uniform sampler2D u_texture;
uniform float u_threshold;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    vec4 texel = texture2D(u_texture, v_uv);
    if (texel.a <= u_threshold) discard;
    gl_FragColor = texel * v_color;
}
)";

GLuint compile(GLenum kind, const char* source, std::string* error) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool sameCommand(const eng::DrawCommand& a, const eng::DrawCommand& b) {
    return a.kind == b.kind && a.blend == b.blend && a.texture == b.texture && a.alphaThreshold == b.alphaThreshold &&
           std::memcmp(a.v, b.v, sizeof a.v) == 0;
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool intersects(const PixelRect& a, const PixelRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 && inner.y1 <= outer.y1;
}

bool transparent(const eng::DrawCommand& c) {
    for (const eng::Vertex& v : c.v)
        if (v.color.r || v.color.g || v.color.b || v.color.a) return false;
    return true;
}

bool fullAlpha(const eng::DrawCommand& c) {
    for (const eng::Vertex& v : c.v)
        if (v.color.a != 255) return false;
    return true;
}

// Pixels wholly inside an axis-aligned quad; empty for any other shape.
PixelRect innerRect(const eng::DrawCommand& c, float sx, float sy) {
    const eng::Vertex* v = c.v;
    if (v[0].y != v[1].y || v[2].y != v[3].y || v[0].x != v[2].x || v[1].x != v[3].x) return {};
    const float x0 = std::min(v[0].x, v[1].x) * sx, x1 = std::max(v[0].x, v[1].x) * sx;
    const float y0 = std::min(v[0].y, v[2].y) * sy, y1 = std::max(v[0].y, v[2].y) * sy;
    if (!(x0 > -1e6f && x1 < 1e6f && y0 > -1e6f && y1 < 1e6f)) return {};
    return {static_cast<int>(std::ceil(x0)), static_cast<int>(std::ceil(y0)), static_cast<int>(std::floor(x1)),
            static_cast<int>(std::floor(y1))};
}

// Whether the quad shows its texels one to one on the pixel grid (axis-aligned, unscaled, texel
// edges on pixel edges, mirroring allowed): then nearest sampling gives the picture that linear
// filtering gives, for far less work in a software rasteriser.
bool texelExact(const eng::DrawCommand& c, const TextureFacts& f, float sx, float sy) {
    const eng::Vertex* v = c.v;
    if (v[0].y != v[1].y || v[2].y != v[3].y || v[0].x != v[2].x || v[1].x != v[3].x) return false;
    if (v[0].v != v[1].v || v[2].v != v[3].v || v[0].u != v[2].u || v[1].u != v[3].u) return false;
    const auto exact = [](float p0, float p1, float t0, float t1) {
        const float dp = p1 - p0, dt = t1 - t0;
        if (!(std::abs(dp) > 0.5f) || std::abs(std::abs(dt) - std::abs(dp)) > 1e-3f) return false;
        // Texel edges fall where p0 - sign * t0 plus a whole number is.
        const float offset = p0 - (dt * dp > 0 ? t0 : -t0);
        return std::abs(offset - std::round(offset)) <= 1e-3f;
    };
    const float w = static_cast<float>(f.width), h = static_cast<float>(f.height);
    return exact(v[0].x * sx, v[1].x * sx, v[0].u * w, v[1].u * w) && exact(v[0].y * sy, v[2].y * sy, v[0].v * h, v[2].v * h);
}

}  // namespace

bool GlRenderer::DrawnWith::sameView(const DrawnWith& o) const {
    return width == o.width && height == o.height && design.width == o.design.width && design.height == o.design.height &&
           std::memcmp(&clear, &o.clear, sizeof clear) == 0;
}

GlRenderer::DrawnWith GlRenderer::drawnWithNow() const {
    return {viewWidth_, viewHeight_, design_, clear_, textureSerial()};
}

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    if (!program_) return;
    releaseTarget();
    glDeleteProgram(program_);
    const GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
    glDeleteBuffers(2, buffers);
    const GLuint tex = whiteTexture_;
    glDeleteTextures(1, &tex);
}

bool GlRenderer::init(std::string* error) {
    if (program_) return true;
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    const GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(prog, sizeof log - 1, nullptr, log);
        if (error) *error = std::string("shaders do not link: ") + log;
        glDeleteProgram(prog);
        return false;
    }
    program_ = prog;
    locScale_ = glGetUniformLocation(prog, "u_scale");
    locTexture_ = glGetUniformLocation(prog, "u_texture");
    locThreshold_ = glGetUniformLocation(prog, "u_threshold");
    locPos_ = glGetAttribLocation(prog, "a_pos");
    locUv_ = glGetAttribLocation(prog, "a_uv");
    locColor_ = glGetAttribLocation(prog, "a_color");

    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    vertexBuffer_ = buffers[0];
    indexBuffer_ = buffers[1];
    // Every quad is two triangles: bottom-left, bottom-right, top-left and top-left, bottom-right, top-right.
    std::vector<GLushort> indices(kMaxQuads * 6);
    for (std::size_t q = 0; q < kMaxQuads; ++q) {
        const auto b = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {b, static_cast<GLushort>(b + 1), static_cast<GLushort>(b + 2),
                                  static_cast<GLushort>(b + 2), static_cast<GLushort>(b + 1), static_cast<GLushort>(b + 3)};
        for (int i = 0; i < 6; ++i) indices[q * 6 + std::size_t(i)] = quad[i];
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(), GL_STATIC_DRAW);

    GLuint white = 0;
    glGenTextures(1, &white);
    whiteTexture_ = white;
    const unsigned char px[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    batch_.reserve(1024);
    if (glGetError() != GL_NO_ERROR) {
        if (error) *error = "GL error while making the renderer's buffers";
        return false;
    }
    // Framebuffer objects are core from GL 3.0 and an extension before.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    targetSupported_ = (version && version[0] >= '3' && version[0] <= '9' && version[1] == '.') ||
                       (extensions && std::strstr(extensions, "GL_ARB_framebuffer_object"));
    return true;
}

void GlRenderer::setTarget(Target t) {
    if (t == target_) return;
    target_ = t;
    swappedWidth_ = swappedHeight_ = 0;
    if (program_) releaseTarget();
    invalid_ = true;
}

void GlRenderer::setFullRedraw(bool on) {
    if (on == fullRedraw_) return;
    fullRedraw_ = on;
    if (on && program_) releaseTarget();
    invalid_ = true;
}

bool GlRenderer::ensureTarget(int width, int height) {
    if (framebuffer_ && width == targetWidth_ && height == targetHeight_) return true;
    releaseTarget();
    GLuint fb = 0, rb[2] = {};
    glGenFramebuffers(1, &fb);
    glGenRenderbuffers(2, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    framebuffer_ = fb;
    colorBuffer_ = rb[0];
    depthStencilBuffer_ = rb[1];
    targetWidth_ = width;
    targetHeight_ = height;
    invalid_ = true;
    if (!complete || glGetError() != GL_NO_ERROR) {
        // This driver cannot keep the frame: draw every frame whole from now on.
        releaseTarget();
        targetSupported_ = false;
        return false;
    }
    return true;
}

void GlRenderer::releaseTarget() {
    dropBackdrop();
    if (!framebuffer_) return;
    const GLuint fb = framebuffer_;
    const GLuint rb[2] = {colorBuffer_, depthStencilBuffer_};
    glDeleteFramebuffers(1, &fb);
    glDeleteRenderbuffers(2, rb);
    framebuffer_ = colorBuffer_ = depthStencilBuffer_ = 0;
    targetWidth_ = targetHeight_ = 0;
    invalid_ = true;
}

PixelRect GlRenderer::boxOf(const eng::DrawCommand& c, bool visibleOnly) {
    if (c.kind != eng::DrawCommand::Kind::Quad) return {};
    const eng::Vertex* v = c.v;
    float x0 = v[0].x, x1 = x0, y0 = v[0].y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[i].x), x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y), y1 = std::max(y1, v[i].y);
    }
    // Where the texture has transparent margins, only its visible part counts: for a
    // parallelogram the texture coordinates map to positions affinely.
    if (const TextureFacts* f = c.texture && visibleOnly ? factsOf(c.texture) : nullptr;
        f && f->width > 0 && f->height > 0 && (f->x0 > 0 || f->y0 > 0 || f->x1 < f->width || f->y1 < f->height)) {
        const float du1 = v[1].u - v[0].u, dv1 = v[1].v - v[0].v, du2 = v[2].u - v[0].u, dv2 = v[2].v - v[0].v;
        const float det = du1 * dv2 - du2 * dv1;
        const bool parallelogram = v[3].x == v[1].x + v[2].x - v[0].x && v[3].y == v[1].y + v[2].y - v[0].y &&
                                   v[3].u == v[1].u + v[2].u - v[0].u && v[3].v == v[1].v + v[2].v - v[0].v;
        if (f->x1 <= f->x0 || f->y1 <= f->y0) {
            return {};  // nothing visible at all
        } else if (parallelogram && std::abs(det) > 1e-12f) {
            // One texel more on each side for linear filtering.
            const float cu0 = static_cast<float>(f->x0 - 1) / static_cast<float>(f->width);
            const float cu1 = static_cast<float>(f->x1 + 1) / static_cast<float>(f->width);
            const float cv0 = static_cast<float>(f->y0 - 1) / static_cast<float>(f->height);
            const float cv1 = static_cast<float>(f->y1 + 1) / static_cast<float>(f->height);
            const auto at = [&](float u, float t, float& x, float& y) {
                const float a = ((u - v[0].u) * dv2 - (t - v[0].v) * du2) / det;
                const float b = ((t - v[0].v) * du1 - (u - v[0].u) * dv1) / det;
                x = v[0].x + a * (v[1].x - v[0].x) + b * (v[2].x - v[0].x);
                y = v[0].y + a * (v[1].y - v[0].y) + b * (v[2].y - v[0].y);
            };
            float cx0 = 0, cy0 = 0;
            at(cu0, cv0, cx0, cy0);
            float cx1 = cx0, cy1 = cy0;
            const float corners[3][2] = {{cu1, cv0}, {cu0, cv1}, {cu1, cv1}};
            for (const auto& k : corners) {
                float x = 0, y = 0;
                at(k[0], k[1], x, y);
                cx0 = std::min(cx0, x), cx1 = std::max(cx1, x);
                cy0 = std::min(cy0, y), cy1 = std::max(cy1, y);
            }
            x0 = std::max(x0, cx0), x1 = std::min(x1, cx1);
            y0 = std::max(y0, cy0), y1 = std::min(y1, cy1);
            if (!(x0 <= x1 && y0 <= y1)) return {};
        }
    }
    const float sx = static_cast<float>(viewWidth_) / design_.width, sy = static_cast<float>(viewHeight_) / design_.height;
    // One pixel more on each side: rounding of the rasteriser and of linear filtering.
    const auto clampX = [&](float x) { return static_cast<int>(std::clamp(x, 0.0f, static_cast<float>(viewWidth_))); };
    const auto clampY = [&](float y) { return static_cast<int>(std::clamp(y, 0.0f, static_cast<float>(viewHeight_))); };
    const float bx0 = std::floor(x0 * sx) - 1, bx1 = std::ceil(x1 * sx) + 1;
    const float by0 = std::floor(y0 * sy) - 1, by1 = std::ceil(y1 * sy) + 1;
    // NaN corners fail every comparison: such a quad is taken to cover everything.
    if (!(bx0 <= bx1 && by0 <= by1)) return {0, 0, viewWidth_, viewHeight_};
    return {clampX(bx0), clampY(by0), clampX(bx1), clampY(by1)};
}

const TextureFacts* GlRenderer::factsOf(std::uint32_t texture) {
    if (texture != factsHandle_ || !facts_) {
        factsHandle_ = texture;
        facts_ = textureFacts(texture);
    }
    return facts_;
}

bool GlRenderer::addDamage(const PixelRect& r) {
    if (r.empty()) return true;
    PixelRect next = r;
    // Fold in every rectangle whose union with it is hardly larger than the two, repeatedly, as
    // the union grows. Rectangles that merely overlap stay apart (each pass redraws its rectangle
    // from scratch, so an overlap drawn twice comes out the same): many small changes spread over
    // the screen, like falling drops, would otherwise chain into one rectangle over all of them.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < damage_.size(); ++i) {
            const PixelRect u = unite(damage_[i], next);
            if (u.area() <= damage_[i].area() + next.area() + kMergeSlack) {
                next = u;
                damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    damage_.push_back(next);
    while (damage_.size() > kMaxRects) {
        // Merge the pair that grows the least.
        std::size_t bi = 0, bj = 1;
        long best = -1;
        for (std::size_t i = 0; i < damage_.size(); ++i)
            for (std::size_t j = i + 1; j < damage_.size(); ++j) {
                const long growth = unite(damage_[i], damage_[j]).area() - damage_[i].area() - damage_[j].area();
                if (best < 0 || growth < best) best = growth, bi = i, bj = j;
            }
        damage_[bi] = unite(damage_[bi], damage_[bj]);
        damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(bj));
    }
    long total = 0;
    for (const PixelRect& d : damage_) total += d.area();
    return static_cast<double>(total) <= kFullShare * static_cast<double>(viewWidth_) * static_cast<double>(viewHeight_);
}

// Collects into damage_ the rectangles where the list differs from the one drawn last; false when
// the frame is better drawn whole (a change of clipping markers, or too large a change).
//
// A pixel's colour follows from the commands that touch it, in order, and the markers. Commands
// are matched between the two lists in order; wherever an unmatched quad (or a matched one whose
// texture got new pixels) touches, the pixel is redrawn; elsewhere the same commands touch it in
// the same order, so it keeps its colour.
bool GlRenderer::findDamage(const std::vector<eng::DrawCommand>& now) {
    const std::vector<eng::DrawCommand>& was = previous_;
    using Kind = eng::DrawCommand::Kind;
    const std::size_t n = now.size(), m = was.size();
    const auto unmatchedOld = [&](std::size_t i) { return was[i].kind == Kind::Quad && addDamage(previousBoxes_[i]); };
    const auto unmatchedNew = [&](std::size_t i) { return now[i].kind == Kind::Quad && addDamage(boxes_[i]); };
    if (n == m) {
        for (std::size_t i = 0; i < n; ++i)
            if (!sameCommand(now[i], was[i]) && !(unmatchedOld(i) && unmatchedNew(i))) return false;
    } else {
        std::size_t first = 0;
        while (first < n && first < m && sameCommand(now[first], was[first])) ++first;
        std::size_t tail = 0;
        while (tail < n - first && tail < m - first && sameCommand(now[n - 1 - tail], was[m - 1 - tail])) ++tail;
        const std::size_t a = m - first - tail, b = n - first - tail;  // the differing middles
        std::vector<bool> keepOld(a, false), keepNew(b, false);
        if (a > 0 && b > 0 && (a + 1) * (b + 1) <= kMaxAlignCells) {
            // lcs_[i][j]: longest common subsequence of the old middle from i and the new from j.
            lcs_.assign((a + 1) * (b + 1), 0);
            const auto at = [&](std::size_t i, std::size_t j) -> std::uint16_t& { return lcs_[i * (b + 1) + j]; };
            for (std::size_t i = a; i-- > 0;)
                for (std::size_t j = b; j-- > 0;)
                    at(i, j) = sameCommand(was[first + i], now[first + j]) ? static_cast<std::uint16_t>(at(i + 1, j + 1) + 1)
                                                                          : std::max(at(i + 1, j), at(i, j + 1));
            for (std::size_t i = 0, j = 0; i < a && j < b;) {
                if (sameCommand(was[first + i], now[first + j])) keepOld[i++] = true, keepNew[j++] = true;
                else if (at(i + 1, j) >= at(i, j + 1)) ++i;
                else ++j;
            }
        }
        for (std::size_t i = 0; i < a; ++i)
            if (!keepOld[i] && (was[first + i].kind != Kind::Quad || !unmatchedOld(first + i))) return false;
        for (std::size_t j = 0; j < b; ++j)
            if (!keepNew[j] && (now[first + j].kind != Kind::Quad || !unmatchedNew(first + j))) return false;
    }
    if (textureSerial() != previousDrawn_.textures) {
        // Textures that got new pixels (or went) since: where they were and where they are.
        const auto changed = [&](const eng::DrawCommand& c) {
            if (c.kind != Kind::Quad || c.texture == 0) return false;
            const TextureFacts* f = factsOf(c.texture);
            return !f || f->serial > previousDrawn_.textures;
        };
        for (std::size_t i = 0; i < m; ++i)
            if (changed(was[i]) && !addDamage(previousBoxes_[i])) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (changed(now[i]) && !addDamage(boxes_[i])) return false;
    }
    return true;
}

// Decides per command how it is drawn: its clip role, skipped when it cannot show (fully
// transparent, off screen, or under a later opaque quad), and opaque ones without blending.
void GlRenderer::classify(const std::vector<eng::DrawCommand>& list) {
    using Kind = eng::DrawCommand::Kind;
    const std::size_t n = list.size();
    roles_.assign(n, Role::Free);
    blends_.assign(n, Blend::Alpha);
    nearest_.assign(n, false);
    const float sx = static_cast<float>(viewWidth_) / design_.width, sy = static_cast<float>(viewHeight_) / design_.height;
    // The clip stack as drawing will see it (unbalanced and too deep markers are ignored alike).
    std::vector<bool> stack;
    int ignored = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const eng::DrawCommand& c = list[i];
        switch (c.kind) {
            case Kind::StencilBegin:
                if (stack.size() >= kMaxClipDepth) ++ignored;
                else stack.push_back(false);
                break;
            case Kind::StencilUse:
                if (ignored == 0 && !stack.empty()) stack.back() = true;
                break;
            case Kind::StencilEnd:
                if (ignored > 0) --ignored;
                else if (!stack.empty()) stack.pop_back();
                break;
            case Kind::Quad: {
                const Role role = stack.empty() ? Role::Free : stack.back() ? Role::Clipped : Role::Masking;
                roles_[i] = role;
                if (role != Role::Masking && (boxes_[i].empty() || transparent(c))) {
                    roles_[i] = Role::Skipped;
                    break;
                }
                const TextureFacts* f = c.texture ? factsOf(c.texture) : nullptr;
                if (c.blend == eng::BlendMode::Additive) blends_[i] = Blend::Additive;
                else if (fullAlpha(c) && (c.texture == 0 || (f && f->opaque))) blends_[i] = Blend::Opaque;
                // Masks keep linear filtering: the texels they mark must be the same in every pass.
                nearest_[i] = role != Role::Masking && f && texelExact(c, *f, sx, sy);
                break;
            }
        }
    }
    // From the end: the largest opaque quad drawn unclipped so far hides whatever lies wholly under it.
    PixelRect cover;
    covers_.assign(n, PixelRect{});
    for (std::size_t i = n; i-- > 0;) {
        if (list[i].kind != Kind::Quad || roles_[i] == Role::Skipped || roles_[i] == Role::Masking) continue;
        if (!cover.empty() && contains(cover, boxes_[i])) {
            roles_[i] = Role::Skipped;
            continue;
        }
        if (roles_[i] == Role::Free && blends_[i] == Blend::Opaque) {
            covers_[i] = innerRect(list[i], sx, sy);
            if (covers_[i].area() > cover.area()) cover = covers_[i];
        }
    }
}

void GlRenderer::render(const eng::DrawList& list, int viewportWidth, int viewportHeight) {
    stats_ = {};
    if (!program_ || viewportWidth <= 0 || viewportHeight <= 0) return;
    if (!(design_.width > 0)) design_.width = 960;
    if (!(design_.height > 0)) design_.height = 640;
    const std::vector<eng::DrawCommand>& commands = list.commands();
    viewWidth_ = viewportWidth;
    viewHeight_ = viewportHeight;
    const bool offscreen = target_ == Target::Offscreen && targetSupported_ && ensureTarget(viewportWidth, viewportHeight);
    const bool kept = !fullRedraw_ && (offscreen || target_ == Target::BackBuffer);
    for (const eng::DrawCommand& c : commands) stats_.quads += c.kind == eng::DrawCommand::Kind::Quad;
    facts_ = nullptr;  // uploads since the last frame may have moved the facts
    boxes_.resize(commands.size());
    bool markAll = false;  // a mask whose threshold is below zero marks even transparent texels
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const eng::DrawCommand& c = commands[i];
        if (c.kind == eng::DrawCommand::Kind::StencilBegin) markAll = c.alphaThreshold < 0;
        else if (c.kind != eng::DrawCommand::Kind::Quad) markAll = false;
        boxes_[i] = boxOf(c, !markAll);
    }

    damage_.clear();
    bool full = true;
    std::size_t firstChange = 0;  // the first command that differs from the previous frame's
    if (kept) {
        const std::size_t common = std::min(commands.size(), previous_.size());
        while (firstChange < common && sameCommand(commands[firstChange], previous_[firstChange])) ++firstChange;
        const DrawnWith now = drawnWithNow();
        full = invalid_ || !now.sameView(previousDrawn_) || !findDamage(commands);
        previous_ = commands;
        previousBoxes_ = boxes_;
        previousDrawn_ = now;
        invalid_ = false;
        if (!full && damage_.empty()) return;  // nothing changed
    }

    glViewport(0, 0, viewportWidth, viewportHeight);
    if (kept && targetSupported_) updateBackdrop(commands, firstChange);
    classify(commands);
    drawTarget_ = offscreen ? framebuffer_ : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
    prepareDrawing();
    if (full) {
        glDisable(GL_SCISSOR_TEST);
        drawPass(commands, nullptr);
        stats_.full = true;
        stats_.rects = 1;
        stats_.pixels = long(viewportWidth) * long(viewportHeight);
    } else {
        glEnable(GL_SCISSOR_TEST);
        for (const PixelRect& r : damage_) {
            glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            drawPass(commands, &r);
            ++stats_.rects;
            stats_.pixels += r.area();
        }
        glDisable(GL_SCISSOR_TEST);
    }
    finishDrawing();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    unpresented_ = true;
    if (full) changed_.assign(1, PixelRect{0, 0, viewportWidth, viewportHeight});
    else changed_.insert(changed_.end(), damage_.begin(), damage_.end());
    if (changed_.size() > 4 * kMaxRects) {
        // Frames that were not shown for a while: one rectangle holds them all.
        PixelRect all = changed_.front();
        for (const PixelRect& r : changed_) all = unite(all, r);
        changed_.assign(1, all);
    }
}

// The GL state every pass draws with, into the bound framebuffer.
void GlRenderer::prepareDrawing() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    glClearColor(clear_.r / 255.0f, clear_.g / 255.0f, clear_.b / 255.0f, clear_.a / 255.0f);
    glClearStencil(0);

    glUseProgram(program_);
    glUniform2f(locScale_, 2.0f / design_.width, 2.0f / design_.height);
    glUniform1i(locTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    threshold_ = -1;
    glUniform1f(locThreshold_, threshold_);
    glEnable(GL_BLEND);
    glBlend_.reset();
    setBlend(Blend::Alpha);

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(eng::Vertex));
    glEnableVertexAttribArray(static_cast<GLuint>(locPos_));
    glEnableVertexAttribArray(static_cast<GLuint>(locUv_));
    glEnableVertexAttribArray(static_cast<GLuint>(locColor_));
    glVertexAttribPointer(static_cast<GLuint>(locPos_), 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(eng::Vertex, x)));
    glVertexAttribPointer(static_cast<GLuint>(locUv_), 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(eng::Vertex, u)));
    glVertexAttribPointer(static_cast<GLuint>(locColor_), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(eng::Vertex, color)));
}

void GlRenderer::finishDrawing() {
    glDisableVertexAttribArray(static_cast<GLuint>(locPos_));
    glDisableVertexAttribArray(static_cast<GLuint>(locUv_));
    glDisableVertexAttribArray(static_cast<GLuint>(locColor_));
    glUseProgram(0);
    glEnable(GL_BLEND);
}

std::vector<PixelRect> GlRenderer::takeChanged() {
    unpresented_ = false;
    std::vector<PixelRect> out;
    out.swap(changed_);
    return out;
}

// Clears the rectangle (or everything) and draws the list into it.
void GlRenderer::drawPass(const std::vector<eng::DrawCommand>& list, const PixelRect* rect) {
    using Kind = eng::DrawCommand::Kind;
    // The last opaque quad, drawn outside any clip, that covers the whole area hides the clear
    // and everything before it there: drawing starts with it.
    const PixelRect area = rect ? *rect : PixelRect{0, 0, viewWidth_, viewHeight_};
    std::size_t start = list.size();
    while (start > 0 && !contains(covers_[start - 1], area)) --start;
    bool covered = start > 0;
    if (covered) --start;
    // The kept backdrop holds what the leading commands draw: copied, it stands for all of them.
    const std::size_t kept = backdropList_.size();
    const bool backdrop = kept > 0 && kept <= list.size() && (!covered || start < kept);
    if (backdrop) {
        start = kept;
        covered = true;
    }
    // The stencil matters only to clips; depth is never used.
    bool clips = false;
    for (std::size_t i = start; i < list.size() && !clips; ++i) clips = list[i].kind == Kind::StencilBegin;
    const GLbitfield clear = (covered ? 0 : GL_COLOR_BUFFER_BIT) | (clips ? GL_STENCIL_BUFFER_BIT : 0);
    if (clear) glClear(clear);
    batch_.clear();
    clips_.clear();
    ignoredClips_ = 0;
    applyClipState();
    if (backdrop) {
        copyBackdrop(rect);
        stats_.backdrop = true;
    }
    for (std::size_t i = start; i < list.size(); ++i) {
        const eng::DrawCommand& c = list[i];
        switch (c.kind) {
            case Kind::Quad:
                if (roles_[i] == Role::Skipped || (rect && !intersects(boxes_[i], *rect))) break;
                addQuad(c, blends_[i], nearest_[i]);
                break;
            case Kind::StencilBegin: beginClip(c.alphaThreshold); break;
            case Kind::StencilUse: useClip(); break;
            case Kind::StencilEnd: endClip(); break;
        }
    }
    flush();
    // Clips left open end with the pass; the stencil is cleared on the next one.
    clips_.clear();
    applyClipState();
}

// Keeps the backdrop while the commands it holds stay as they were; otherwise, once the leading
// commands have stayed the same for a few drawn frames, draws them alone into a new one.
void GlRenderer::updateBackdrop(const std::vector<eng::DrawCommand>& list, std::size_t firstChange) {
    // Many new textures at once are a scene on its way in: the backdrop's memory goes first.
    const bool loading = liveTextureCount() > steadyTextures_ + kLoadingTextures;
    if (!backdropList_.empty() && (loading || !backdropHolds(list))) dropBackdrop();
    if (!backdropList_.empty()) return;
    if (steadyFrames_ == 0) steadyTextures_ = liveTextureCount();
    steadyCount_ = std::min(steadyCount_, firstChange);
    if (++steadyFrames_ < kSteadyFrames) return;
    std::size_t count = steadyCount_;
    steadyCount_ = SIZE_MAX;
    steadyFrames_ = 0;
    if (loading) return;
    // Clip markers stay out of it: the backdrop has no stencil of its own.
    for (std::size_t i = 0; i < count && i < list.size(); ++i)
        if (list[i].kind != eng::DrawCommand::Kind::Quad) count = i;
    if (count > list.size()) return;
    // Worth its memory only where it stands for more than one picture under what is redrawn (a
    // copy costs what one opaque picture costs).
    std::size_t under = 0;
    for (std::size_t i = 0; i < count && under < kMinBackdrop; ++i) {
        if (boxes_[i].empty() || transparent(list[i])) continue;
        under += damage_.empty() || std::any_of(damage_.begin(), damage_.end(), [&](const PixelRect& d) { return intersects(d, boxes_[i]); });
    }
    if (under < kMinBackdrop) return;
    makeBackdrop(list, count);
}

bool GlRenderer::backdropHolds(const std::vector<eng::DrawCommand>& list) {
    if (backdropList_.size() > list.size() || !drawnWithNow().sameView(backdropDrawn_)) return false;
    const bool texturesChanged = textureSerial() != backdropDrawn_.textures;
    for (std::size_t i = 0; i < backdropList_.size(); ++i) {
        if (!sameCommand(list[i], backdropList_[i])) return false;
        if (texturesChanged && list[i].texture != 0) {
            const TextureFacts* f = factsOf(list[i].texture);
            if (!f || f->serial > backdropDrawn_.textures) return false;
        }
    }
    return true;
}

void GlRenderer::makeBackdrop(const std::vector<eng::DrawCommand>& list, std::size_t count) {
    // A texture to draw into and to sample from, texel for pixel.
    GLuint fb = 0, tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, viewWidth_, viewHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    backdropFramebuffer_ = fb;
    backdropTexture_ = tex;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        dropBackdrop();
        return;
    }
    // Drawn as they stand alone: what later commands cover now may show later.
    std::vector<eng::DrawCommand> leading(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count));
    classify(leading);
    glDisable(GL_SCISSOR_TEST);
    prepareDrawing();
    drawPass(leading, nullptr);
    finishDrawing();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    backdropList_ = std::move(leading);  // from now on the backdrop is in use
    backdropDrawn_ = drawnWithNow();
}

void GlRenderer::dropBackdrop() {
    steadyCount_ = SIZE_MAX;
    steadyFrames_ = 0;
    backdropList_.clear();
    if (!backdropFramebuffer_) return;
    const GLuint fb = backdropFramebuffer_, tex = backdropTexture_;
    glDeleteFramebuffers(1, &fb);
    glDeleteTextures(1, &tex);
    backdropFramebuffer_ = backdropTexture_ = 0;
}

// Copies the backdrop into the rectangle (or the whole frame), texel for pixel. The whole frame
// goes by one framebuffer blit, cheaper there; a rectangle is drawn as an opaque quad, which the
// rasteriser takes like any other (a blit per rectangle would wait for the drawing before it).
void GlRenderer::copyBackdrop(const PixelRect* rect) {
    if (!rect) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, backdropFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawTarget_);
        glBlitFramebuffer(0, 0, viewWidth_, viewHeight_, 0, 0, viewWidth_, viewHeight_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
        return;
    }
    const PixelRect r = *rect;
    const float sx = static_cast<float>(viewWidth_) / design_.width, sy = static_cast<float>(viewHeight_) / design_.height;
    const float w = static_cast<float>(viewWidth_), h = static_cast<float>(viewHeight_);
    const auto corner = [&](int x, int y) {
        return eng::Vertex{static_cast<float>(x) / sx, static_cast<float>(y) / sy, static_cast<float>(x) / w,
                           static_cast<float>(y) / h, eng::Color4{255, 255, 255, 255}};
    };
    flush();
    batchTexture_ = backdropTexture_;
    batchBlend_ = Blend::Opaque;
    batchNearest_ = true;
    const eng::Vertex quad[4] = {corner(r.x0, r.y0), corner(r.x1, r.y0), corner(r.x0, r.y1), corner(r.x1, r.y1)};
    batch_.insert(batch_.end(), std::begin(quad), std::end(quad));
    flush();
}

void GlRenderer::present() {
    if (!unpresented_) return;
    unpresented_ = false;
    changed_.clear();
    if (target_ == Target::BackBuffer) {
        // The swap that follows sizes the back buffer to the window and leaves its pixels undefined.
        swappedWidth_ = viewWidth_;
        swappedHeight_ = viewHeight_;
        invalid_ = true;
        return;
    }
    if (!framebuffer_) return;  // drawn straight into the back buffer
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, targetWidth_, targetHeight_, 0, 0, targetWidth_, targetHeight_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::addQuad(const eng::DrawCommand& c, Blend blend, bool nearest) {
    ++stats_.quadsDrawn;
    if (!clips_.empty() && !clips_.back().inUse) clips_.back().mask.push_back(c);
    if (!batch_.empty() && (c.texture != batchTexture_ || blend != batchBlend_ || nearest != batchNearest_ ||
                            batch_.size() >= kMaxQuads * 4))
        flush();
    batchTexture_ = c.texture;
    batchBlend_ = blend;
    batchNearest_ = nearest;
    batch_.insert(batch_.end(), std::begin(c.v), std::end(c.v));
}

void GlRenderer::flush() {
    if (batch_.empty()) return;
    setBlend(batchBlend_);
    glBindTexture(GL_TEXTURE_2D, batchTexture_ ? batchTexture_ : whiteTexture_);
    if (batchTexture_) setBoundTextureFilter(batchTexture_, batchNearest_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(eng::Vertex)), batch_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++stats_.drawCalls;
    batch_.clear();
}

void GlRenderer::setThreshold(float t) {
    if (t == threshold_) return;
    threshold_ = t;
    glUniform1f(locThreshold_, t);
}

void GlRenderer::setBlend(Blend b) {
    if (glBlend_ == b) return;
    if (b == Blend::Opaque) glDisable(GL_BLEND);
    else if (glBlend_ == Blend::Opaque) glEnable(GL_BLEND);
    glBlend_ = b;
    // Destination alpha accumulates coverage the same way in both modes.
    if (b == Blend::Additive)
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else if (b == Blend::Alpha)
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Stencil values count the clips covering a pixel: clip k marks pixels where k - 1 outer clips
// overlap (incrementing once, so overlapping mask quads do not count twice), draws where the
// value is k and is taken out again by decrementing exactly those pixels.
void GlRenderer::applyClipState() {
    if (clips_.empty()) {
        glDisable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        setThreshold(-1);
        return;
    }
    const auto depth = static_cast<GLint>(clips_.size());
    const Clip& top = clips_.back();
    glEnable(GL_STENCIL_TEST);
    if (top.inUse) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc(GL_EQUAL, depth, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        setThreshold(-1);
    } else {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc(GL_EQUAL, depth - 1, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        setThreshold(top.threshold);
    }
}

void GlRenderer::beginClip(float threshold) {
    flush();
    if (clips_.size() >= kMaxClipDepth) {
        ++ignoredClips_;
        return;
    }
    clips_.push_back(Clip{threshold, false, {}});
    applyClipState();
}

void GlRenderer::useClip() {
    flush();
    if (ignoredClips_ > 0 || clips_.empty() || clips_.back().inUse) return;
    clips_.back().inUse = true;
    applyClipState();
}

void GlRenderer::endClip() {
    flush();
    if (ignoredClips_ > 0) {
        --ignoredClips_;
        return;
    }
    if (clips_.empty()) return;
    Clip done = std::move(clips_.back());
    if (!done.mask.empty()) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc(GL_EQUAL, static_cast<GLint>(clips_.size()), 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        setThreshold(done.threshold);
        clips_.pop_back();  // so that the mask quads are not recorded again
        for (const eng::DrawCommand& c : done.mask) {
            if (!batch_.empty() && (c.texture != batchTexture_ || batchNearest_ || batch_.size() >= kMaxQuads * 4)) flush();
            batchTexture_ = c.texture;
            batchBlend_ = Blend::Alpha;  // the colour is masked off
            batchNearest_ = false;
            batch_.insert(batch_.end(), std::begin(c.v), std::end(c.v));
        }
        flush();
    } else {
        clips_.pop_back();
    }
    applyClipState();
}

Picture GlRenderer::readFrame() const {
    Picture p;
    const int width = framebuffer_ ? targetWidth_ : viewWidth_, height = framebuffer_ ? targetHeight_ : viewHeight_;
    if (width <= 0 || height <= 0) return p;
    p.width = width;
    p.height = height;
    const std::size_t row = std::size_t(width) * 4;
    std::vector<std::uint8_t> raw(row * std::size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (framebuffer_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
        glReadBuffer(GL_BACK);
    }
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    p.rgba.resize(raw.size());
    // GL rows run bottom to top.
    for (int y = 0; y < height; ++y) {
        std::copy_n(raw.data() + row * std::size_t(height - 1 - y), row, p.rgba.data() + row * std::size_t(y));
    }
    std::uint8_t* px = p.rgba.data();
    for (std::size_t i = 3, n = p.rgba.size(); i < n; i += 4) px[i] = 255;
    return p;
}

}  // namespace plat
