#pragma once
#include <filesystem>

namespace platform {

// The folder the system gives this app for its own files (SDL_GetPrefPath): on phones the only
// place it may write. Created if needed; empty, reported, when there is none.
[[nodiscard]] std::filesystem::path PrefFolder(const char* app);

}  // namespace platform
