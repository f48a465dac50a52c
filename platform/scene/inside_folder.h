#pragma once
#include <filesystem>

namespace platform {

// Whether the real path of `file` (every link followed) lies inside the real path of `folder`:
// how content files that are links are kept from leading out of the content. False when either
// cannot be resolved.
[[nodiscard]] bool LiesInside(const std::filesystem::path& file,
                              const std::filesystem::path& folder);

}  // namespace platform
