#pragma once
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include <locale.h>

namespace courier {

// Whether the standard library reads floating-point numbers with std::from_chars (libc++ 13,
// the web toolchain's, has only the integer ones).
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
inline constexpr bool kLibraryReadsFloats = true;
#else
inline constexpr bool kLibraryReadsFloats = false;
#endif

// std::from_chars for a float or double by strtod under the "C" locale, taking what from_chars
// takes: no leading space or '+', no hexadecimal; `out` is left as it was on an error.
template <class T>
std::from_chars_result FloatFromChars(const char* first, const char* last, T& out) {
  static_assert(std::is_floating_point_v<T>);
  const char* digits = first != last && *first == '-' ? first + 1 : first;
  if (digits == last || *digits == '+' || *digits == '-' ||
      std::string_view(" \t\n\v\f\r").find(*digits) != std::string_view::npos) {
    return {first, std::errc::invalid_argument};
  }
  // "0x..." reads as the 0 alone, as from_chars' general format does.
  if (*digits == '0' && digits + 1 != last && (digits[1] == 'x' || digits[1] == 'X')) {
    out = first == digits ? T(0) : -T(0);
    return {digits + 1, std::errc()};
  }
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  T value;
  if constexpr (std::is_same_v<T, float>) {
    value = strtof_l(text.c_str(), &end, c);
  } else {
    value = static_cast<T>(strtod_l(text.c_str(), &end, c));
  }
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  out = value;
  return {stop, std::errc()};
}

// std::from_chars, for floating-point types too where the library lacks them.
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& out) {
  if constexpr (std::is_floating_point_v<T> && !kLibraryReadsFloats) {
    return FloatFromChars(first, last, out);
  } else {
    return std::from_chars(first, last, out);
  }
}

// Reads all of `text` as a number of type T: false when it is not one, is out of T's range, or
// has anything after the number.
template <class T>
[[nodiscard]] bool ParseWhole(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  const auto [p, ec] = FromChars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace courier
