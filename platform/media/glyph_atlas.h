#pragma once
#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

namespace platform {

// One glyph in the atlas, measured in pixels of its size bucket.
struct Glyph {
  glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // texture coordinates; uvMin is the top-left
  glm::vec2 offset{0.0f};  // from the pen at the top of the line to the glyph's top-left, y down
  glm::vec2 size{0.0f};
  float advance = 0.0f;
  bool visible = false;  // false for spaces and glyphs the font or the atlas cannot hold
};

// Glyphs of DejaVu Sans rendered by SDL2_ttf on first use into one texture, at a few size
// buckets, so all interface text draws from a single texture in one batch. The font is read
// from the system (/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf); without it, text is not
// drawn and that is said once on stderr. Needs a current GL context for its whole life.
class GlyphAtlas {
 public:
  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;
  [[nodiscard]] bool ok() const;

  // The bucket that draws text of `pixels` height most sharply, and its own pixel size.
  [[nodiscard]] int BucketFor(float pixels) const;
  [[nodiscard]] float bucketPixels(int bucket) const;
  // Line metrics of a bucket, pixels.
  [[nodiscard]] float ascent(int bucket) const;
  [[nodiscard]] float height(int bucket) const;
  [[nodiscard]] float lineSkip(int bucket) const;

  // Renders and uploads the glyph the first time it is asked for.
  const Glyph& Get(uint32_t codepoint, int bucket);
  [[nodiscard]] float Kerning(int bucket, uint32_t previous, uint32_t codepoint) const;

  [[nodiscard]] uint32_t texture() const;
  [[nodiscard]] glm::vec2 textureSize() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The next code point of UTF-8 text at `i`, advancing `i`; U+FFFD for a broken sequence.
[[nodiscard]] uint32_t NextCodepoint(const char* text, size_t length, size_t& i);

}  // namespace platform
