/*
 * Briefly starts SDL's video to learn whether a real display answers, and shows a start failure in
 * a message box that needs no parent window.
 */
#include "platform/device/window_start.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

#if defined(__linux__) && !defined(__ANDROID__)
// A variable set to an empty string counts as unset.
bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}
#endif

}  // namespace

bool DisplayFound(std::string& why) {
  // Set before any check, so the text is there on success too.
  why = "no display; use --headless";
#if defined(__linux__) && !defined(__ANDROID__)
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER")) return false;
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = std::string("video: SDL video does not start: ") + SDL_GetError();
    return false;
  }
  // Without a display SDL falls back to drivers that draw where nobody sees.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver ? driver : "";
  const bool found = name != "offscreen" && name != "dummy" && SDL_GetNumVideoDisplays() > 0;
  // Undoes only the start above, as SDL counts them; the driver and displays must be read before
  // it.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return found;
}

bool ShowStartFailure(const std::string& title, const std::string& message) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) ==
         0;
}

}  // namespace platform
