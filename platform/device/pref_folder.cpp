#include "platform/device/pref_folder.h"

#include <cstdio>

#include <SDL2/SDL.h>

namespace platform {

std::filesystem::path PrefFolder(const char* app) {
  char* folder = SDL_GetPrefPath("", app);
  if (!folder) {
    std::fprintf(stderr, "settings: the system gives no folder for the game's files: %s\n",
                 SDL_GetError());
    return {};
  }
  std::filesystem::path result(folder);
  SDL_free(folder);
  return result;
}

}  // namespace platform
