#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The fix for a misspelt name, to append to a message: `; did you mean "PathFollower"?` when
// one known name is close (same letters in another case, a typo or two, a shortened name), else
// `; known: a, b, c` with every known name sorted; empty when nothing is known.
[[nodiscard]] std::string Suggest(std::string_view wrong, std::vector<std::string> known);

// The close known name (as Suggest picks it), or empty when none is close.
[[nodiscard]] std::string ClosestName(std::string_view wrong,
                                      const std::vector<std::string>& known);

// Whether two names differ in the case of their letters at most.
[[nodiscard]] bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
