#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include <glm/vec2.hpp>

#include "platform/draw/glyphs.h"

namespace platform {

// Glyphs of one font rendered by SDL2_ttf on first use into one texture, at a few size
// buckets, so all interface text draws from a single texture in one batch. The font is `font`,
// or when that is empty the system's (FindFont), looked up and opened on a worker thread until
// first needed. Without a font, text is not drawn and that is reported once.
// Needs a current GL context for its whole life.
class GlyphAtlas final : public GlyphSource {
 public:
  explicit GlyphAtlas(const std::filesystem::path& font);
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
