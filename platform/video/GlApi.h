#pragma once
// The OpenGL entry points the renderer uses (GL 2.1 with shaders); the system GL library
// exports them directly, so no loader is needed.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
