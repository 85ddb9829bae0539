#pragma once
// OpenGL 3.3 core entry points, straight from the system's GL library (the dispatch library
// resolves them for whichever context is current: a window's or an offscreen one).

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
