#include "platform/device/page_canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#ifdef __EMSCRIPTEN__
#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>
#endif

namespace platform {
namespace {

constexpr double kMostPixelsPerCssPixel = 2.0;
constexpr double kMostBufferHeight = 1080.0;

#ifdef __EMSCRIPTEN__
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

// A change of the device's pixel ratio alone (a window moved to another screen) tells no one:
// the size is read again this often all the same.
constexpr int kFramesBetweenLooks = 60;

int canvasBoxChanged = 1;  // written by the page (WatchCanvasBox)
bool watchingCanvasBox = false;
int framesSinceLook = 0;

// Sets canvasBoxChanged whenever the canvas's box may have changed: reading its size forces the
// page's layout, too dear for every frame on a slow phone.
void WatchCanvasBox() {
  EM_ASM(
      {
        var flag = $0;
        function changed() {
          HEAP32[flag >> 2] = 1;
        }
        var canvas = document.querySelector('#canvas');
        if (canvas && window.ResizeObserver) new ResizeObserver(changed).observe(canvas);
        window.addEventListener('resize', changed);
      },
      &canvasBoxChanged);
}
#endif

}  // namespace

glm::ivec2 PageWindowSize(glm::dvec2 cssSize, double deviceRatio) {
  deviceRatio = std::max(deviceRatio, 0.1);
  cssSize = glm::max(cssSize, glm::dvec2(1.0));
  const double ratio =
      std::min({deviceRatio, kMostPixelsPerCssPixel, kMostBufferHeight / cssSize.y});
  const glm::dvec2 units = cssSize * (ratio / deviceRatio);
  return glm::max(
      glm::ivec2(static_cast<int>(std::lround(units.x)), static_cast<int>(std::lround(units.y))),
      glm::ivec2(1));
}

#ifdef __EMSCRIPTEN__
void FitWindowToPageCanvas(void* window) {
  if (!watchingCanvasBox) WatchCanvasBox();
  watchingCanvasBox = true;
  if (!canvasBoxChanged && ++framesSinceLook < kFramesBetweenLooks) return;
  canvasBoxChanged = 0;
  framesSinceLook = 0;
  auto* w = static_cast<SDL_Window*>(window);
  glm::dvec2 css(0.0);
  if (emscripten_get_element_css_size("#canvas", &css.x, &css.y) != EMSCRIPTEN_RESULT_SUCCESS ||
      css.x < 1 || css.y < 1) {
    return;
  }
  const glm::ivec2 size = PageWindowSize(css, emscripten_get_device_pixel_ratio());
  glm::ivec2 now(0);
  SDL_GetWindowSize(w, &now.x, &now.y);
  if (now != size) SDL_SetWindowSize(w, size.x, size.y);
}

void WatchPageGlContext() {
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, KeepForRestoring);
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, Restored);
}
#endif

}  // namespace platform
