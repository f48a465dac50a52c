/*
 * Decodes UTF-8: the lead byte's high bits tell how many bytes follow, and each of those adds six
 * bits.
 */
#include "platform/draw/glyphs.h"

namespace platform {

// Needs i < length, as the first byte is read unchecked.
uint32_t NextCodepoint(const char* text, size_t length, size_t& i) {
  const auto lead = static_cast<uint8_t>(text[i++]);
  int extra = 0;
  uint32_t cp = 0;
  if (lead < 0x80) return lead;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    // The offending byte is left for the next call: C3 41 gives U+FFFD, then 'A'.
    if (i >= length || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<uint8_t>(text[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace platform
