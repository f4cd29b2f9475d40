#include "platform/video/GlRenderer.h"

#include <algorithm>
#include <cstddef>

#include "platform/video/GlApi.h"

namespace plat {

namespace {

static_assert(sizeof(eng::Vertex) == 20, "vertices are uploaded as they are laid out in the draw list");

// 16-bit indices address at most 65536 vertices per draw call.
constexpr std::size_t kMaxQuads = 16384;
// The stencil holds 8 bits; deeper clips are ignored.
constexpr std::size_t kMaxClipDepth = 255;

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

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    if (!program_) return;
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
    return true;
}

void GlRenderer::render(const eng::DrawList& list, int viewportWidth, int viewportHeight) {
    stats_ = {};
    if (!program_) return;
    glViewport(0, 0, viewportWidth, viewportHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    glClearColor(clear_.r / 255.0f, clear_.g / 255.0f, clear_.b / 255.0f, clear_.a / 255.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glUseProgram(program_);
    const float w = design_.width > 0 ? design_.width : 960.0f, h = design_.height > 0 ? design_.height : 640.0f;
    glUniform2f(locScale_, 2.0f / w, 2.0f / h);
    glUniform1i(locTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    threshold_ = -1;
    glUniform1f(locThreshold_, threshold_);
    glEnable(GL_BLEND);
    glBlend_.reset();
    setBlend(eng::BlendMode::Alpha);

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

    batch_.clear();
    clips_.clear();
    ignoredClips_ = 0;
    using Kind = eng::DrawCommand::Kind;
    for (const eng::DrawCommand& c : list.commands()) {
        switch (c.kind) {
            case Kind::Quad: addQuad(c); break;
            case Kind::StencilBegin: beginClip(c.alphaThreshold); break;
            case Kind::StencilUse: useClip(); break;
            case Kind::StencilEnd: endClip(); break;
        }
    }
    flush();
    // Clips left open end with the frame; the stencil is cleared on the next one.
    clips_.clear();
    applyClipState();
    glDisableVertexAttribArray(static_cast<GLuint>(locPos_));
    glDisableVertexAttribArray(static_cast<GLuint>(locUv_));
    glDisableVertexAttribArray(static_cast<GLuint>(locColor_));
    glUseProgram(0);
}

void GlRenderer::addQuad(const eng::DrawCommand& c) {
    ++stats_.quads;
    if (!clips_.empty() && !clips_.back().inUse) clips_.back().mask.push_back(c);
    if (!batch_.empty() && (c.texture != batchTexture_ || c.blend != batchBlend_ || batch_.size() >= kMaxQuads * 4)) flush();
    batchTexture_ = c.texture;
    batchBlend_ = c.blend;
    batch_.insert(batch_.end(), std::begin(c.v), std::end(c.v));
}

void GlRenderer::flush() {
    if (batch_.empty()) return;
    setBlend(batchBlend_);
    glBindTexture(GL_TEXTURE_2D, batchTexture_ ? batchTexture_ : whiteTexture_);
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

void GlRenderer::setBlend(eng::BlendMode b) {
    if (glBlend_ == b) return;
    glBlend_ = b;
    // Destination alpha accumulates coverage the same way in both modes.
    if (b == eng::BlendMode::Additive)
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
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
            if (!batch_.empty() && (c.texture != batchTexture_ || batch_.size() >= kMaxQuads * 4)) flush();
            batchTexture_ = c.texture;
            batchBlend_ = c.blend;
            batch_.insert(batch_.end(), std::begin(c.v), std::end(c.v));
        }
        flush();
    } else {
        clips_.pop_back();
    }
    applyClipState();
}

Picture GlRenderer::readFrame(int width, int height) {
    Picture p;
    if (width <= 0 || height <= 0) return p;
    p.width = width;
    p.height = height;
    const std::size_t row = std::size_t(width) * 4;
    std::vector<std::uint8_t> raw(row * std::size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    p.rgba.resize(raw.size());
    // GL rows run bottom to top.
    for (int y = 0; y < height; ++y) {
        std::copy_n(raw.data() + row * std::size_t(height - 1 - y), row, p.rgba.data() + row * std::size_t(y));
    }
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    return p;
}

}  // namespace plat
