#include "platform/device/page_canvas.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

namespace platform {
namespace {

constexpr double kMostPixelsPerCssPixel = 2.0;
constexpr double kMostBufferHeight = 1080.0;

// Returning true keeps the default (no restoring) from happening.
EM_BOOL KeepForRestoring(int, const void*, void*) {
  return EM_TRUE;
}

EM_BOOL Restored(int, const void*, void*) {
  SDL_Event e{};
  e.type = SDL_RENDER_DEVICE_RESET;
  SDL_PushEvent(&e);
  return EM_TRUE;
}

}  // namespace

void FitWindowToPageCanvas(void* window) {
  auto* w = static_cast<SDL_Window*>(window);
  double cssWidth = 0, cssHeight = 0;
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) !=
          EMSCRIPTEN_RESULT_SUCCESS ||
      cssWidth < 1 || cssHeight < 1) {
    return;
  }
  // SDL makes the buffer the window's size times the device's pixel ratio.
  const double deviceRatio = std::max(emscripten_get_device_pixel_ratio(), 0.1);
  const double ratio =
      std::min({deviceRatio, kMostPixelsPerCssPixel, kMostBufferHeight / cssHeight});
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio / deviceRatio)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio / deviceRatio)));
  int nowWidth = 0, nowHeight = 0;
  SDL_GetWindowSize(w, &nowWidth, &nowHeight);
  if (nowWidth != width || nowHeight != height) SDL_SetWindowSize(w, width, height);
}

void WatchPageGlContext() {
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, KeepForRestoring);
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, Restored);
}

}  // namespace platform
