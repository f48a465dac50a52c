#pragma once
#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

#include "platform/draw/glyphs.h"

namespace platform {

// Glyphs of DejaVu Sans rendered by SDL2_ttf on first use into one texture, at a few size
// buckets, so all interface text draws from a single texture in one batch. The font is read
// from the system (/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf); without it, text is not
// drawn and that is said once on stderr. Needs a current GL context for its whole life.
class GlyphAtlas final : public GlyphSource {
 public:
  GlyphAtlas();
  ~GlyphAtlas() override;
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;
  [[nodiscard]] bool ok() const;

  [[nodiscard]] int BucketFor(float pixels) const override;
  [[nodiscard]] float bucketPixels(int bucket) const override;
  [[nodiscard]] float ascent(int bucket) const override;
  [[nodiscard]] float height(int bucket) const override;
  [[nodiscard]] float lineSkip(int bucket) const override;

  // Renders and uploads the glyph the first time it is asked for.
  const Glyph& Get(uint32_t codepoint, int bucket) override;
  [[nodiscard]] float Kerning(int bucket, uint32_t previous, uint32_t codepoint) const override;

  [[nodiscard]] uint32_t texture() const;
  [[nodiscard]] glm::vec2 textureSize() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
