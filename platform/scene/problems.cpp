/*
 * Words a problem as one line of text and tells whether a list of problems holds errors.
 */
#include "platform/scene/problems.h"

#include <algorithm>

namespace platform {

std::string Problem::ToString() const {
  const std::string& where = named.empty() ? path : named;
  const std::string what = warning ? "warning: " + message : message;
  return where.empty() ? file + ": " + what : file + ": " + where + ": " + what;
}

bool HasErrors(const Problems& problems, size_t from) {
  // A `from` past the end is clamped, giving an empty range and false.
  return std::any_of(
      problems.begin() + static_cast<std::ptrdiff_t>(std::min(from, problems.size())),
      problems.end(), [](const Problem& p) { return !p.warning; });
}

}  // namespace platform
