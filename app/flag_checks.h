#pragma once
#include <cstdint>
#include <string>

namespace courier {

// Checks of a flag's value, run on its text before it is converted, so that nothing the
// conversion cannot hold (a sign on an unsigned number, 2^64, nan, 1e300) gets through. Each
// returns what is wrong ("must be ..., not \"x\""), or "" for a good value.

// A whole number in [least, most]; written with digits only (and a leading '-' where least < 0).
[[nodiscard]] std::string WholeNumberProblem(const std::string& text, int64_t least, int64_t most);
// Any unsigned 64-bit number.
[[nodiscard]] std::string Unsigned64Problem(const std::string& text);
// A finite number of seconds in (0, most], or [0, most] when zero is allowed.
[[nodiscard]] std::string SecondsProblem(const std::string& text, double most, bool zeroAllowed);
// A folder, or a file, that exists.
[[nodiscard]] std::string ExistingFolderProblem(const std::string& text);
[[nodiscard]] std::string ExistingFileProblem(const std::string& text);

}  // namespace courier
