// The desktop's loop: the session is driven by a loop of our own, which waits for the display.
#include <algorithm>
#include <optional>

#include <SDL2/SDL.h>

#include "platform/device/gl_context.h"
#include "platform/device/run_windowed.h"
#include "platform/device/window_platform.h"

namespace platform {

namespace {
constexpr int kAwayWaitMs = 50;

// The window's place and size before F11 made it cover the display; empty while it does not.
std::optional<SDL_Rect> windowedBefore;
}  // namespace

void PrepareContext() {
  // Frames wait for the display's refresh.
  SDL_GL_SetSwapInterval(1);
}

bool RenewContext(GlContext& context) {
  return context.Renew();
}

bool HiddenMeansAway() {
  return false;
}

void AfterEvents(void*) {}

// A borderless window over the whole display rather than SDL's full-screen mode: without a window
// manager (a bare X server) that mode leaves the window at its size while the frames are drawn at
// the display's, a zoomed corner; a window manager treats a borderless window that covers the
// display as full screen.
void ToggleFullscreen(void* window) {
  auto* w = static_cast<SDL_Window*>(window);
  if (windowedBefore) {
    SDL_SetWindowBordered(w, SDL_TRUE);
    SDL_SetWindowSize(w, windowedBefore->w, windowedBefore->h);
    SDL_SetWindowPosition(w, windowedBefore->x, windowedBefore->y);
    windowedBefore.reset();
    return;
  }
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &display) != 0) return;
  SDL_Rect before{};
  SDL_GetWindowPosition(w, &before.x, &before.y);
  SDL_GetWindowSize(w, &before.w, &before.h);
  windowedBefore = before;
  SDL_SetWindowBordered(w, SDL_FALSE);
  SDL_SetWindowPosition(w, display.x, display.y);
  SDL_SetWindowSize(w, display.w, display.h);
}

void WaitWhileAway() {
  SDL_WaitEventTimeout(nullptr, kAwayWaitMs);
}

void WaitBeforeFrame(double seconds) {
  SDL_Delay(static_cast<Uint32>(seconds * 1000.0) + 1);
}

int RunWindowed(World& world, const WindowOptions& options) {
  std::unique_ptr<WindowRun> run = StartWindowRun(world, options);
  if (!run) return 1;
  while (run->Frame()) {
  }
  return 0;
}

}  // namespace platform
