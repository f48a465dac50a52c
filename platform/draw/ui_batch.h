#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/media/canvas_layout.h"

namespace platform {

class World;
class GlyphSource;

// One interface quad, laid out as the renderer's instance buffer expects it. Positions are
// target pixels with the origin at the bottom-left.
struct UiQuad {
  glm::vec4 rect;    // x, y, width, height
  glm::vec4 color;   // RGBA 0..1
  glm::vec4 uv;      // glyphs: u0, v0 (top), u1, v1 (bottom)
  glm::vec4 params;  // x: corner radius in pixels; y: 0 solid shape, 1 glyph
};

// Builds the quads of the interface in drawing order: each element's Image, then its
// TextLabel's glyphs. Buttons colour their subtree: darker and slightly smaller while pressed,
// greyed and faded while not interactable. `atlas` may be null (no text is drawn).
class UiBatchBuilder {
 public:
  void Build(const World& world, glm::vec2 targetPixels, GlyphSource* atlas,
             std::vector<UiQuad>& out);

 private:
  std::vector<UiElement> elements_;
};

}  // namespace platform
