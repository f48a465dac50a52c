// The browser's frame callback: the page calls the session's Frame once per display refresh
// (emscripten_set_main_loop), and the browser paces and restores what is the page's own.
#include <SDL2/SDL.h>

#include "platform/device/gl.h"
#include "platform/device/page_canvas.h"
#include "platform/device/window_platform.h"

namespace platform {

void PrepareContext() {
  WatchPageGlContext();
  // The page's events arrive between frames, never while SDL gathers them, so the marker SDL
  // posts each frame against a poll that never ends (and the clock it reads) buys nothing.
  SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
}

// A browser restores the page's own context (making another would also drop the page's input
// handlers on the canvas); deleting what was made before the loss is refused there.
bool RenewContext(GlContext&) {
  while (glGetError() != GL_NO_ERROR) {
  }
  return true;
}

// The page's tab went to the background or came back.
bool HiddenMeansAway() {
  return true;
}

void AfterEvents(void* window) {
  FitWindowToPageCanvas(window);
}

// The page's canvas takes the screen through the browser's own full screen.
void ToggleFullscreen(void* window) {
  auto* w = static_cast<SDL_Window*>(window);
  const bool full = SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The browser calls back at its own pace; waiting here would only hold up the page.
void WaitWhileAway() {}
void WaitBeforeFrame(double) {}

}  // namespace platform
