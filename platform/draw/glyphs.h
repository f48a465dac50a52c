#pragma once
#include <cstddef>
#include <cstdint>

#include <glm/vec2.hpp>

namespace platform {

// One glyph of a font, measured in pixels of its size bucket.
struct Glyph {
  glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // texture coordinates; uvMin is the top-left
  glm::vec2 offset{0.0f};  // from the pen at the top of the line to the glyph's top-left, y down
  glm::vec2 size{0.0f};
  float advance = 0.0f;
  bool visible = false;  // false for spaces and glyphs the font or the atlas cannot hold
};

// Where interface text gets its glyphs and line metrics: the window's font atlas, or none.
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // The bucket that draws text of `pixels` height most sharply, and its own pixel size.
  [[nodiscard]] virtual int BucketFor(float pixels) const = 0;
  [[nodiscard]] virtual float bucketPixels(int bucket) const = 0;
  // Line metrics of a bucket, pixels.
  [[nodiscard]] virtual float ascent(int bucket) const = 0;
  [[nodiscard]] virtual float height(int bucket) const = 0;
  [[nodiscard]] virtual float lineSkip(int bucket) const = 0;
  // The glyph of a code point at a bucket; it may be made on first use.
  virtual const Glyph& Get(uint32_t codepoint, int bucket) = 0;
  [[nodiscard]] virtual float Kerning(int bucket, uint32_t previous, uint32_t codepoint) const = 0;
};

// The next code point of UTF-8 text at `i`, advancing `i`; U+FFFD for a broken sequence.
[[nodiscard]] uint32_t NextCodepoint(const char* text, size_t length, size_t& i);

}  // namespace platform
