#pragma once
#include <charconv>
#include <string_view>
#include <system_error>

namespace courier {

// Reads all of `text` as a number of type T: false when it is not one, is out of T's range, or
// has anything after the number.
template <class T>
[[nodiscard]] bool ParseWhole(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace courier
