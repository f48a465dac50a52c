/*
 * Finds the game's data from where its executable lies. InstalledFontFile chains the other two
 * functions: the executable's path leads to the data folder, and that to the font. A step that
 * fails gives an empty path, which the next one passes on.
 */
#include "app/install_layout.h"

#include <system_error>

namespace courier {

std::filesystem::path InstalledDataFolder(const std::filesystem::path& executable) {
  if (executable.empty()) return {};
  const std::filesystem::path data =
      (executable.parent_path() / COURIER_DATA_FROM_BIN).lexically_normal();
  std::error_code error;
  // With an error_code a missing folder gives false instead of throwing.
  if (!std::filesystem::is_regular_file(data / "content" / "scenes.json", error)) return {};
  return data;
}

std::filesystem::path RunningExecutable() {
#ifdef __EMSCRIPTEN__
  // The page packages the content and the font where an installed game has them beside this.
  return "/bin/courier";
#endif
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : exe;
}

std::filesystem::path InstalledFontFile() {
  const std::filesystem::path data = InstalledDataFolder(RunningExecutable());
  if (data.empty()) return {};
  const std::filesystem::path font = data / "fonts" / "DejaVuSans.ttf";
  std::error_code error;
  return std::filesystem::is_regular_file(font, error) ? font : std::filesystem::path();
}

}  // namespace courier
