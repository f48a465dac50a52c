/*
 * Resolves both paths through their links and compares them part by part, so /a/content2/x is not
 * inside /a/content, and neither is the folder itself.
 */
#include "platform/scene/inside_folder.h"

#include <algorithm>

namespace platform {

bool LiesInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(file, ec);
  if (ec) return false;
  const std::filesystem::path base = std::filesystem::canonical(folder, ec);
  if (ec) return false;
  auto [b, r] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
  return b == base.end() && r != real.end();
}

}  // namespace platform
