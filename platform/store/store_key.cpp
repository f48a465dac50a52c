/*
 * Decides whether a byte string may be a store key by decoding it as UTF-8 in one pass and
 * returning the reason for the first rule it breaks. Length is judged after the pass, so a bad
 * byte or control character is reported even in an overlong key.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/store/store.h"

namespace platform {
namespace {

constexpr size_t kMostCharacters = 255;

// The length of the UTF-8 sequence that starts with `lead`, or 0 when it cannot start one.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

}  // namespace

std::string StoreKeyProblem(std::string_view key) {
  if (key.empty()) return "an empty key";
  size_t characters = 0;
  for (size_t i = 0; i < key.size(); ++characters) {
    const auto lead = static_cast<unsigned char>(key[i]);
    const size_t n = SequenceLength(lead);
    if (n == 0 || i + n > key.size()) return "a key that is not UTF-8 text";
    // The mask keeps the lead byte's payload bits: for 0xc3 0xa9, n is 2, 0x7f >> 2 is 0x1f and
    // leaves 3, then the loop makes (3 << 6) | 0x29 = 0xe9.
    uint32_t code = n == 1 ? lead : lead & (0x7fu >> n);
    for (size_t k = 1; k < n; ++k) {
      const auto c = static_cast<unsigned char>(key[i + k]);
      if ((c & 0xc0) != 0x80) return "a key that is not UTF-8 text";
      code = (code << 6) | (c & 0x3fu);
    }
    if (code < 0x20 || (code >= 0x7f && code < 0xa0)) {
      return "a key with a control character (at byte " + std::to_string(i + 1) + ")";
    }
    i += n;
  }
  if (characters > kMostCharacters) {
    return "a key of " + std::to_string(characters) + " characters; at most " +
           std::to_string(kMostCharacters);
  }
  return {};
}

}  // namespace platform
