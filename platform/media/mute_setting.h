#pragma once
#include <filesystem>

namespace platform {

// The window's mute switch, kept in a small file of its own ("muted=1" or "muted=0"), apart
// from the game's store. A missing file reads as not muted; an unreadable one is said on
// stderr and reads as not muted.
[[nodiscard]] bool LoadMuted(const std::filesystem::path& file);
// Writes through a temporary file and a rename, so a crash leaves the old or the new setting.
// False, said on stderr, when the file cannot be written.
bool SaveMuted(const std::filesystem::path& file, bool muted);

}  // namespace platform
