/*
 * Turns the laid-out canvas into a flat list of quads in target pixels. Build lays out the world's
 * elements in canvas units, then gives each one that shows an image or text the look of its
 * nearest button, shrinks and recolours it by that look, and converts it to pixels last. Both
 * spaces have y pointing up, so text starts at the top of its block and steps down by subtraction.
 */
#include "platform/draw/ui_batch.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/draw/glyphs.h"
#include "platform/media/button.h"
#include "platform/media/image.h"
#include "platform/media/text_label.h"

namespace platform {
namespace {

constexpr float kCornerRadius = 24.0f;  // reference pixels
constexpr float kPressedShrink = 0.95f;

// How the nearest button above (or on) an element changes its look.
struct Look {
  glm::vec3 tint{1.0f};
  float alpha = 1.0f;
  float grey = 0.0f;  // 0 own colour .. 1 grey
  float shrink = 1.0f;
  glm::vec2 around{0.0f};  // canvas point the shrink is centred on
};

// Climbs towards the root and stops at the first Button, even one in its normal state, so an outer
// button has no effect on what sits inside an inner one. Not interactable wins over pressed.
Look LookOf(const Object& o, glm::vec2 canvasSize) {
  Look look;
  for (const Object* p = &o; p; p = p->node().parent() ? &p->node().parent()->object() : nullptr) {
    const Button* b = p->Get<Button>();
    if (!b) continue;
    if (!b->interactable()) {
      look.grey = 0.7f;
      look.tint = glm::vec3(0.85f);
      look.alpha = 0.7f;
    } else if (b->pressed()) {
      look.tint = glm::vec3(0.8f);
      look.shrink = kPressedShrink;
      // The button's centre, not the element's own, so its background and labels shrink towards
      // one point.
      look.around = LayOutObject(*p, canvasSize).center();
    }
    break;
  }
  return look;
}

// Greys first, then tints. Pure red at grey 0.7 and tint 0.85: luma 0.299, mixed to (0.509, 0.209,
// 0.209), tinted to about (0.433, 0.178, 0.178).
glm::vec4 Colored(glm::vec3 rgb, float alpha, const Look& look) {
  const float luma = glm::dot(rgb, glm::vec3(0.299f, 0.587f, 0.114f));
  const glm::vec3 c = glm::mix(rgb, glm::vec3(luma), look.grey) * look.tint;
  return {glm::clamp(c, 0.0f, 1.0f), std::clamp(alpha, 0.0f, 1.0f) * look.alpha};
}

// Scales distances from the look's centre: at 0.95 about x = 100, a rect from 60 with width 20
// becomes one from 62 with width 19.
CanvasRect Shrunk(const CanvasRect& r, const Look& look) {
  if (look.shrink == 1.0f) return r;
  return {look.around + (r.min - look.around) * look.shrink, r.size * look.shrink};
}

void AppendText(const TextLabel& label, const CanvasRect& rect, float scale, float toPixels,
                const Look& look, GlyphSource& atlas, std::vector<UiQuad>& out) {
  const std::string& text = label.text();
  if (text.empty() || label.fontSize <= 0.0f) return;
  const float pixels = label.fontSize * scale * look.shrink * toPixels;
  const int bucket = atlas.BucketFor(pixels);
  // Glyph metrics are in the bucket's pixels, so each is multiplied by k: text of 30 pixels from a
  // bucket of 40 uses 0.75.
  const float k = pixels / atlas.bucketPixels(bucket);
  const float lineSkip = atlas.lineSkip(bucket) * k;
  const glm::vec4 color = Colored(label.color, 1.0f, look);
  const glm::vec2 min = rect.min * toPixels, size = rect.size * toPixels;

  // Lines first, to centre the block vertically.
  int lines = 1;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  const float block = static_cast<float>(lines - 1) * lineSkip + atlas.height(bucket) * k;
  // Top of the block: a rect at y 100, 60 high, with a block of 36 starts its first line at 148.
  float lineTop = min.y + size.y * 0.5f + block * 0.5f;

  size_t start = 0;
  // `<=` admits the empty line after a trailing newline, matching the count above; the last pass
  // sets start to size + 1, which ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    float width = 0.0f;
    uint32_t prev = 0;
    // Measures the line with the same kerning and advances as the drawing pass below, since
    // alignment needs the width before the first glyph is placed.
    for (size_t i = start; i < end;) {
      const uint32_t cp = NextCodepoint(text.data(), end, i);
      if (prev) width += atlas.Kerning(bucket, prev, cp) * k;
      width += atlas.Get(cp, bucket).advance * k;
      prev = cp;
    }
    float pen = min.x;
    if (label.align == TextAlign::Center) pen = min.x + (size.x - width) * 0.5f;
    if (label.align == TextAlign::Right) pen = min.x + size.x - width;
    prev = 0;
    for (size_t i = start; i < end;) {
      const uint32_t cp = NextCodepoint(text.data(), end, i);
      if (prev) pen += atlas.Kerning(bucket, prev, cp) * k;
      const Glyph& g = atlas.Get(cp, bucket);
      if (g.visible) {
        const glm::vec2 gs = g.size * k;
        // The offset runs down from the line's top, while a quad is stored by its bottom edge,
        // hence `top - gs.y`.
        const float top = lineTop - g.offset.y * k;
        out.push_back({{pen + g.offset.x * k, top - gs.y, gs.x, gs.y},
                       color,
                       {g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y},
                       {0.0f, 1.0f, 0.0f, 0.0f}});
      }
      // Advances for invisible glyphs too, which keeps the gaps that spaces leave.
      pen += g.advance * k;
      prev = cp;
    }
    lineTop -= lineSkip;
    start = end + 1;
  }
}

}  // namespace

void UiBatchBuilder::Build(const World& world, glm::vec2 targetPixels, GlyphSource* atlas,
                           std::vector<UiQuad>& out) {
  out.clear();
  const float toPixels = CanvasScale(targetPixels);
  const glm::vec2 canvas = targetPixels / toPixels;
  LayOutCanvas(world, canvas, elements_);
  for (const UiElement& e : elements_) {
    const Image* image = e.object->Get<Image>();
    const TextLabel* label = e.object->Get<TextLabel>();
    const bool drawsImage = image && image->enabled() && image->alpha > 0.0f;
    const bool drawsText = label && label->enabled() && atlas && !label->text().empty();
    if (!drawsImage && !drawsText) continue;
    const Look look = LookOf(*e.object, canvas);
    const CanvasRect rect = Shrunk(e.rect, look);
    if (drawsImage) {
      const glm::vec2 min = rect.min * toPixels, size = rect.size * toPixels;
      // Capped at half the shorter side, where the ends become semicircles: a radius of 48 on a
      // 200 by 60 quad becomes 30.
      const float radius = image->rounded ? std::min(kCornerRadius * e.scale * toPixels,
                                                     0.5f * std::min(size.x, size.y))
                                          : 0.0f;
      out.push_back({{min, size},
                     Colored(image->color, image->alpha, look),
                     glm::vec4(0.0f),
                     {radius, 0.0f, 0.0f, 0.0f}});
    }
    if (drawsText) AppendText(*label, rect, e.scale, toPixels, look, *atlas, out);
  }
}

}  // namespace platform
