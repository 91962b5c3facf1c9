// OpenGL entry points for the renderer and everything that draws (UI, video).
// We keep to OpenGL 3.3 core with GLSL "#version 330 core" and use only what OpenGL ES 3.0
// also has, so a mobile port only swaps this header and the context creation.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
