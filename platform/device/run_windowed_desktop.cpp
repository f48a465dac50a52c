// The desktop's loop: the session is driven by a loop of our own, which waits for the display.
#include <SDL2/SDL.h>

#include "platform/device/gl_context.h"
#include "platform/device/run_windowed.h"
#include "platform/device/window_platform.h"

namespace platform {

namespace {
constexpr int kAwayWaitMs = 50;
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
