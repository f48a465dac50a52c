#pragma once
#include <filesystem>

namespace courier {

// The installed game's own data folder (share/courier beside bin/, holding content/ and
// fonts/), found from where `executable` lies; empty when it holds no content (a build tree).
[[nodiscard]] std::filesystem::path InstalledDataFolder(const std::filesystem::path& executable);

// The running program's executable (/proc/self/exe resolved); empty where that cannot be read.
[[nodiscard]] std::filesystem::path RunningExecutable();

// The font installed with the game; empty when the game is not installed or has none.
[[nodiscard]] std::filesystem::path InstalledFontFile();

}  // namespace courier
