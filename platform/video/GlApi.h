#pragma once
// The OpenGL entry points the renderer uses (GL 2.1 with shaders, or WebGL 2 in the browser);
// the system GL library exports them directly, so no loader is needed.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace plat {
// The first lines of every shader: GLSL 1.20 on the desktop, GLSL ES 1.00 for WebGL.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderPrologue = "#version 100\nprecision mediump float;\n";
#else
inline constexpr const char* kShaderPrologue = "#version 120\n";
#endif
}  // namespace plat
