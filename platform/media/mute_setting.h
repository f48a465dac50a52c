#pragma once
#include <filesystem>

namespace platform {

// The window's mute switch, kept in a small JSON settings file of its own ({"muted": true}),
// apart from the game's store. A missing file reads as not muted; an unreadable one is reported
// (ReportError) and reads as not muted.
[[nodiscard]] bool LoadMuted(const std::filesystem::path& file);
// Sets "muted" and keeps the file's other keys. Writes through a temporary file and a rename,
// so a crash leaves the old or the new setting. False, reported, when it cannot.
bool SaveMuted(const std::filesystem::path& file, bool muted);

}  // namespace platform
