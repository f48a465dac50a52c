#pragma once
// The GL ES 3.0 calls every GL file of this folder uses: libepoxy's loader on the desktop, the
// browser's WebGL 2 through emscripten's GLES3 header on the web.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
