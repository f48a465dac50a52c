/*
 * Builds the quoted text byte by byte; bytes from 0x80 up pass unchanged.
 */
#include "app/quoted_text.h"

#include <cstdio>

namespace courier {

std::string Quoted(std::string_view text) {
  constexpr size_t kShown = 60;
  std::string out = "\"";
  for (const char c : text.substr(0, kShown)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      // Holds a backslash, 'x', two digits and the closing NUL: a newline becomes \x0a.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
  if (text.size() > kShown) out += "...";
  return out;
}

}  // namespace courier
