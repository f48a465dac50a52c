#pragma once
#include <filesystem>

namespace platform {

// The font file interface text is drawn with: `preferred` when it is given, else the one
// fontconfig matches for DejaVu Sans (its nearest sans-serif when that is not installed; a browser
// page has no fontconfig, and its packaged font comes as `preferred`).
// Empty when there is no font at all.
[[nodiscard]] std::filesystem::path FindFont(const std::filesystem::path& preferred);

}  // namespace platform
