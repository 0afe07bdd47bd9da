#pragma once

// The browser build's stand-in for libepoxy: WebGL 2 is OpenGL ES 3.0, whose functions emscripten
// links directly, so there is nothing to load. The renderer asks whether the context is desktop GL
// (never, here) and names GL_MULTISAMPLE only on that path.
#include <GLES3/gl3.h>

#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif

inline bool epoxy_is_desktop_gl() {
    return false;
}
