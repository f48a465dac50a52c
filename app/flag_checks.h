#pragma once
#include <cstdint>

#include <CLI/CLI.hpp>

namespace courier {

// Checks for numeric flags, run on the text before CLI11 converts it, so that nothing the
// conversion cannot hold (a sign on an unsigned number, 2^64, nan, 1e300) gets through. Each
// failure reads "--flag: must be ...".

// A whole number in [least, most]; written with digits only (and a leading '-' where least < 0).
CLI::Validator WholeNumber(int64_t least, int64_t most);
// Any unsigned 64-bit number.
CLI::Validator AnyUnsigned64();
// A finite number of seconds in (0, most], or [0, most] when zero is allowed.
CLI::Validator Seconds(double most, bool zeroAllowed);

}  // namespace courier
