/*
 * SDL allocates the path string, so it is copied into a filesystem path before SDL_free; a null
 * result becomes an empty path.
 */
#include "platform/device/pref_folder.h"

#include <SDL2/SDL.h>

#include "platform/core/errors.h"

namespace platform {

std::filesystem::path PrefFolder(const char* app) {
  char* folder = SDL_GetPrefPath("", app);
  if (!folder) {
    ReportErrorF("settings: the system gives no folder for the game's files: %s", SDL_GetError());
    return {};
  }
  std::filesystem::path result(folder);
  SDL_free(folder);
  return result;
}

}  // namespace platform
