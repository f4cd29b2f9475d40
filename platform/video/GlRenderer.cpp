#include "platform/video/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/video/GameWindow.h"
#include "platform/video/GlApi.h"

namespace plat {

namespace {

// Two position floats, two texture floats and four colour bytes make 16 + 4 = 20 bytes, so there
// is no padding; the stride and offsets in prepareDrawing() rely on this layout.
static_assert(sizeof(eng::Vertex) == 20, "vertices are uploaded as they are laid out in the draw list");

// 16-bit indices address at most 65536 vertices per draw call.
constexpr std::size_t kMaxQuads = 16384;

const char* kVertexShader = R"(attribute vec2 a_pos;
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

const char* kFragmentShader = R"(uniform sampler2D u_texture;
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
    const char* parts[] = {kShaderPrologue, source};
    glShaderSource(s, 2, parts, nullptr);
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
    // Without a program init() never got as far as making buffers or textures, so no GL call is
    // made.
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
                       (version && std::strncmp(version, "OpenGL ES 3", 11) == 0) ||
                       (extensions && std::strstr(extensions, "GL_ARB_framebuffer_object"));
    return true;
}

void GlRenderer::setTarget(Target t) {
    if (t == target_) return;
    target_ = t;
    // Zero never equals the size of a drawn viewport, so showsRegions() stays false until a
    // present() in BackBuffer mode records a real size.
    swappedWidth_ = swappedHeight_ = 0;
    if (program_) releaseTarget();
    frame_.invalidate();
}

void GlRenderer::setFullRedraw(bool on) {
    if (on == fullRedraw_) return;
    fullRedraw_ = on;
    // Frees the kept frame and the backdrop. In Offscreen mode the next render() makes a new
    // framebuffer through ensureTarget(), as full frames are drawn there too.
    if (on && program_) releaseTarget();
    frame_.invalidate();
}

// Makes the offscreen framebuffer fit the viewport, reusing it when the size is the same. False
// means the caller has to draw into the back buffer.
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
    // One packed renderbuffer serves both the depth and the stencil attachment.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Stored before the result is checked, so that releaseTarget() can delete the objects if the
    // framebuffer turns out unusable.
    framebuffer_ = fb;
    colorBuffer_ = rb[0];
    depthStencilBuffer_ = rb[1];
    targetWidth_ = width;
    targetHeight_ = height;
    // New renderbuffers have undefined contents, so nothing of the previous frame can be kept.
    // This has to happen before render() calls frame_.begin(), which then asks for a full redraw.
    frame_.invalidate();
    if (!complete || glGetError() != GL_NO_ERROR) {
        // This driver cannot keep the frame: draw every frame whole from now on.
        releaseTarget();
        // Keeps later frames from trying again, and also turns off the backdrop, which needs
        // framebuffer objects too.
        targetSupported_ = false;
        return false;
    }
    return true;
}

void GlRenderer::releaseTarget() {
    // Comes before the early return because a backdrop can exist without an offscreen framebuffer,
    // namely when drawing into the back buffer.
    dropBackdrop();
    if (!framebuffer_) return;
    const GLuint fb = framebuffer_;
    const GLuint rb[2] = {colorBuffer_, depthStencilBuffer_};
    glDeleteFramebuffers(1, &fb);
    glDeleteRenderbuffers(2, rb);
    framebuffer_ = colorBuffer_ = depthStencilBuffer_ = 0;
    targetWidth_ = targetHeight_ = 0;
    frame_.invalidate();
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
    const bool full = !frame_.begin(commands, viewportWidth, viewportHeight, design_, clear_, kept);
    if (!full && frame_.damage().empty()) return;  // nothing changed

    glViewport(0, 0, viewportWidth, viewportHeight);
    if (kept && targetSupported_) updateBackdrop(commands);
    frame_.classify(commands);
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? framebuffer_ : 0);
    prepareDrawing();
    if (full) {
        glDisable(GL_SCISSOR_TEST);
        drawPass(commands, nullptr);
        stats_.full = true;
        stats_.rects = 1;
        stats_.pixels = long(viewportWidth) * long(viewportHeight);
    } else {
        glEnable(GL_SCISSOR_TEST);
        for (const PixelRect& r : frame_.damage()) {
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
    else changed_.insert(changed_.end(), frame_.damage().begin(), frame_.damage().end());
    if (changed_.size() > 4 * frame_.maxRects()) {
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
    // Member and uniform are set together without setThreshold(), which would skip the GL call if
    // the member already held -1.
    threshold_ = -1;
    glUniform1f(locThreshold_, threshold_);
    // setBlend() enables blending only when it leaves Opaque, and after the reset below it no
    // longer knows the previous mode, so blending is switched on here. The reset makes it set the
    // blend function again even if Alpha was the last mode.
    glEnable(GL_BLEND);
    glBlend_.reset();
    setBlend(QuadBlend::Alpha);

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    // The attribute pointers are byte offsets into the buffer bound to GL_ARRAY_BUFFER at the time
    // of the call, so the vertex buffer must be bound first. Colour bytes are normalised: 255
    // reaches the shader as 1.0.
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
    // The last batch may have been opaque and left blending off.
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
    std::size_t start = frame_.coveredFrom(list, area);
    bool covered = start < list.size();
    if (!covered) start = 0;
    // The kept backdrop holds what the leading commands draw: copied, it stands for all of them.
    const bool backdrop = backdrop_.startsPass(list, start, covered);
    if (backdrop) {
        start = backdrop_.commands().size();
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
        stats_.backdropCommands = static_cast<int>(backdrop_.commands().size());
    }
    for (std::size_t i = start; i < list.size(); ++i) {
        const eng::DrawCommand& c = list[i];
        switch (c.kind) {
            case Kind::Quad:
                if (frame_.roles()[i] == QuadRole::Skipped || (rect && !intersects(frame_.boxes()[i], *rect))) break;
                addQuad(c, frame_.blends()[i], frame_.nearest()[i]);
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
void GlRenderer::updateBackdrop(const std::vector<eng::DrawCommand>& list) {
    const BackdropPlan::Step step = backdrop_.update(list, frame_);
    // Drops before making, because makeBackdrop() overwrites the handles and the old framebuffer
    // and texture could then no longer be deleted.
    if (step.drop) dropBackdrop();
    if (step.make > 0) makeBackdrop(list, step.make);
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
    frame_.classify(leading);
    glDisable(GL_SCISSOR_TEST);
    prepareDrawing();
    drawPass(leading, nullptr);
    finishDrawing();
    // Finished before the frame's own drawing starts: otherwise llvmpipe's worker threads would
    // still draw this batch while the frame is put in a second one, kept afterwards with the
    // pictures it drew until two are at work again (pictures let go long before stayed so).
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    backdrop_.made(list, count, frame_.drawnWithNow());  // from now on the backdrop is in use
}

void GlRenderer::dropBackdrop() {
    // The plan is told even if there is no framebuffer, so that it does not go on counting on a
    // picture that is gone.
    backdrop_.dropped();
    if (!backdropFramebuffer_) return;
    const GLuint fb = backdropFramebuffer_, tex = backdropTexture_;
    glDeleteFramebuffers(1, &fb);
    glDeleteTextures(1, &tex);
    backdropFramebuffer_ = backdropTexture_ = 0;
}

// Copies the backdrop into the rectangle (or the whole frame), texel for pixel, as an opaque
// quad, which the rasteriser takes like any other, so that a frame stays one batch of drawing.
// Not by a framebuffer blit: llvmpipe blits into the window's buffer by switching targets, which
// splits the frame into batches that run at once, and a batch it ran beside another keeps what it
// drew (pictures let go since, its vertices) until it next needs that many at once.
void GlRenderer::copyBackdrop(const PixelRect* rect) {
    const PixelRect r = rect ? *rect : PixelRect{0, 0, viewWidth_, viewHeight_};
    const float sx = static_cast<float>(viewWidth_) / design_.width, sy = static_cast<float>(viewHeight_) / design_.height;
    const float w = static_cast<float>(viewWidth_), h = static_cast<float>(viewHeight_);
    const auto corner = [&](int x, int y) {
        return eng::Vertex{static_cast<float>(x) / sx, static_cast<float>(y) / sy, static_cast<float>(x) / w,
                           static_cast<float>(y) / h, eng::Color4{255, 255, 255, 255}};
    };
    flush();
    batchTexture_ = backdropTexture_;
    batchBlend_ = QuadBlend::Opaque;
    batchNearest_ = true;
    const eng::Vertex quad[4] = {corner(r.x0, r.y0), corner(r.x1, r.y0), corner(r.x0, r.y1), corner(r.x1, r.y1)};
    batch_.insert(batch_.end(), std::begin(quad), std::end(quad));
    flush();
}

void GlRenderer::show(GameWindow& window) {
    if (showsRegions()) {
        window.showRegions(takeChanged());
    } else {
        present();
        window.swap();
    }
}

void GlRenderer::present() {
    if (!unpresented_) return;
    unpresented_ = false;
    changed_.clear();
    if (target_ == Target::BackBuffer) {
        // The swap that follows sizes the back buffer to the window and leaves its pixels undefined.
        swappedWidth_ = viewWidth_;
        swappedHeight_ = viewHeight_;
        frame_.invalidate();
        return;
    }
    if (!framebuffer_) return;  // drawn straight into the back buffer
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A blit into the window is cut by the scissor as well, so a leftover rectangle would hide
    // part of the frame.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, targetWidth_, targetHeight_, 0, 0, targetWidth_, targetHeight_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::addQuad(const eng::DrawCommand& c, QuadBlend blend, bool nearest) {
    ++stats_.quadsDrawn;
    // While a clip is being marked its quads are also recorded, since endClip() draws them once
    // more to take the marks out.
    if (!clips_.empty() && !clips_.back().inUse) clips_.back().mask.push_back(c);
    // A batch shares one texture, blend mode and filter, and stops at 16384 quads, as far as the
    // 16-bit indices reach.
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
    // Texture 0 stands for a solid colour and samples the white texel instead. The filter call
    // below acts on the bound texture, so it has to follow the bind.
    glBindTexture(GL_TEXTURE_2D, batchTexture_ ? batchTexture_ : whiteTexture_);
    if (batchTexture_) setBoundTextureFilter(batchTexture_, batchNearest_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(eng::Vertex)), batch_.data(), GL_STREAM_DRAW);
    // Four vertices become six indices: 8 vertices in the batch draw 12 indices, taken from the
    // start of the bound index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++stats_.drawCalls;
    batch_.clear();
}

// Does not flush, so quads already batched would be drawn with the new value; callers empty the
// batch first.
void GlRenderer::setThreshold(float t) {
    if (t == threshold_) return;
    threshold_ = t;
    glUniform1f(locThreshold_, t);
}

void GlRenderer::setBlend(QuadBlend b) {
    if (glBlend_ == b) return;
    // Opaque leaves the blend function alone, since it has no effect while blending is off; going
    // back to another mode sets it again.
    if (b == QuadBlend::Opaque) glDisable(GL_BLEND);
    else if (glBlend_ == QuadBlend::Opaque) glEnable(GL_BLEND);
    glBlend_ = b;
    // Destination alpha accumulates coverage the same way in both modes.
    if (b == QuadBlend::Additive)
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else if (b == QuadBlend::Alpha)
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Stencil values count the clips covering a pixel: clip k marks pixels where k - 1 outer clips
// overlap (incrementing once, so overlapping mask quads do not count twice), draws where the
// value is k and is taken out again by decrementing exactly those pixels.
void GlRenderer::applyClipState() {
    // Changes GL state at once, so the batch has to be empty when this is called.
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
        // With two clips open and the inner one in use, only pixels holding 2 are drawn, those
        // that lie inside both.
        glStencilFunc(GL_EQUAL, depth, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        setThreshold(-1);
    } else {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // While the second clip is being marked, pixels holding 1 pass and become 2; pixels
        // outside the first clip hold 0 and stay unmarked.
        glStencilFunc(GL_EQUAL, depth - 1, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        setThreshold(top.threshold);
    }
}

void GlRenderer::beginClip(float threshold) {
    // Quads batched so far belong to the outer clip state and must be drawn before it changes.
    flush();
    if (clips_.size() >= kMaxClipDepth) {
        // Counted so that the matching end marker closes this ignored clip and not a real one
        // further out.
        ++ignoredClips_;
        return;
    }
    clips_.push_back(Clip{threshold, false, {}});
    applyClipState();
}

void GlRenderer::useClip() {
    flush();
    // While a clip is being ignored, the marker belongs to it and the outer clip keeps its state.
    // A repeated marker changes nothing.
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
    // With no recorded quads nothing was marked, so there is nothing to take out of the stencil.
    if (!done.mask.empty()) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // The clip is still on the stack here, so the size is its own depth: ending the second of
        // two tests for 2 and lowers those pixels to 1, the outer clip's value.
        glStencilFunc(GL_EQUAL, static_cast<GLint>(clips_.size()), 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        // The same threshold as when marking, so that the same texels are discarded and the same
        // pixels found.
        setThreshold(done.threshold);
        clips_.pop_back();  // so that the mask quads are not recorded again
        for (const eng::DrawCommand& c : done.mask) {
            if (!batch_.empty() && (c.texture != batchTexture_ || batchNearest_ || batch_.size() >= kMaxQuads * 4)) flush();
            batchTexture_ = c.texture;
            batchBlend_ = QuadBlend::Alpha;  // the colour is masked off
            batchNearest_ = false;
            batch_.insert(batch_.end(), std::begin(c.v), std::end(c.v));
        }
        flush();
    } else {
        clips_.pop_back();
    }
    // Puts back the state of the clip that is now innermost, or no clipping if none is left.
    applyClipState();
}

Picture GlRenderer::readFrame() const {
    Picture p;
    // Reads the renderer's own framebuffer if there is one, else the back buffer at the size last
    // drawn. Before the first frame both sizes are zero and the picture comes back empty.
    const int width = framebuffer_ ? targetWidth_ : viewWidth_, height = framebuffer_ ? targetHeight_ : viewHeight_;
    if (width <= 0 || height <= 0) return p;
    p.width = width;
    p.height = height;
    const std::size_t row = std::size_t(width) * 4;
    std::vector<std::uint8_t> raw(row * std::size_t(height));
    // Rows of four-byte pixels are multiples of 4 already, so this alignment adds no padding and
    // raw has exactly the size GL writes.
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
        // With a height of 640, output row 0 comes from GL row 639 and output row 639 from GL row
        // 0.
        std::copy_n(raw.data() + row * std::size_t(height - 1 - y), row, p.rgba.data() + row * std::size_t(y));
    }
    std::uint8_t* px = p.rgba.data();
    // Alpha is every fourth byte, starting at 3. The frame's alpha holds what blending left there,
    // so it is overwritten to make the picture opaque.
    for (std::size_t i = 3, n = p.rgba.size(); i < n; i += 4) px[i] = 255;
    return p;
}

}  // namespace plat
