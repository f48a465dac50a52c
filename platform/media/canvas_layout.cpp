/*
 * Places interface elements on a canvas whose origin is at the bottom-left, and finds what lies
 * under a point. Walk goes down the tree passing each object's frame to its children, and lists
 * parents before children. Hit testing reads that list backwards, so the element drawn last is
 * asked first. LayOutObject repeats the same placement for a single object along its chain of
 * ancestors, so the two must change together.
 */
#include "platform/media/canvas_layout.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/media/button.h"
#include "platform/media/image.h"
#include "platform/media/text_label.h"
#include "platform/media/ui_rect.h"

namespace platform {
namespace {

bool IsUiElement(const Object& o) {
  return o.Get<UiRect>() || o.Get<Image>() || o.Get<TextLabel>() || o.Get<Button>();
}

// Where the children of an object are laid out: its own rect when it has a UiRect, the canvas
// otherwise.
struct Frame {
  CanvasRect rect;
  float scale;
};

// Size and offset scale, the anchor is a fraction of the parent. Parent 0 to 400, anchor 0.5,
// offset 10, size 100, pivot 0.5, scale 2: the pivot point is 220 and the rect runs from 120 to
// 320.
CanvasRect Place(const UiRect& r, const CanvasRect& parent, float scale) {
  const glm::vec2 size = glm::vec2(r.size) * scale;
  const glm::vec2 anchorPoint = parent.min + glm::vec2(r.anchor) * parent.size;
  const glm::vec2 pivotPoint = anchorPoint + glm::vec2(r.offset) * scale;
  return {pivotPoint - glm::vec2(r.pivot) * size, size};
}

// One factor for both axes, so elements keep their proportions; a mirrored axis counts by its
// magnitude.
float NodeScale(const Object& o) {
  const glm::vec3 s = o.node().localScale();
  return std::max(std::abs(s.x), std::abs(s.y));
}

void Walk(const Object& o, const Frame& given, const CanvasRect& canvas,
          std::vector<UiElement>& out) {
  if (!o.activeInHierarchy()) return;
  const float scale = given.scale * NodeScale(o);
  Frame own{given.rect, scale};
  if (const UiRect* r = o.Get<UiRect>()) own.rect = Place(*r, given.rect, scale);
  if (IsUiElement(o)) out.push_back({const_cast<Object*>(&o), own.rect, scale});
  // Below an object without a UiRect, children are placed against the whole canvas, not the
  // nearest ancestor's rect; the scale still accumulates.
  const Frame forChildren{o.Get<UiRect>() ? own.rect : canvas, scale};
  for (const Node* c : o.node().children()) Walk(c->object(), forChildren, canvas, out);
}

}  // namespace

float CanvasScale(glm::vec2 windowPixels) {
  // The smaller ratio makes the whole reference canvas fit; the other axis gets extra canvas
  // units.
  return std::min(windowPixels.x / kReferenceCanvas.x, windowPixels.y / kReferenceCanvas.y);
}

glm::vec2 CanvasSize(glm::vec2 windowPixels) {
  return windowPixels / CanvasScale(windowPixels);
}

glm::vec2 WindowToCanvas(glm::vec2 p, glm::vec2 windowPixels) {
  const float s = CanvasScale(windowPixels);
  // Window y grows downwards and canvas y upwards, hence the flip before scaling.
  return {p.x / s, (windowPixels.y - p.y) / s};
}

void LayOutCanvas(const World& world, glm::vec2 canvasSize, std::vector<UiElement>& out) {
  out.clear();
  const CanvasRect canvas{{0.0f, 0.0f}, canvasSize};
  for (const auto& o : world.objects()) {
    if (o && !o->node().parent()) Walk(*o, {canvas, 1.0f}, canvas, out);
  }
}

CanvasRect LayOutObject(const Object& object, glm::vec2 canvasSize) {
  std::vector<const Object*> chain;
  for (const Object* o = &object; o;
       o = o->node().parent() ? &o->node().parent()->object() : nullptr) {
    chain.push_back(o);
  }
  const CanvasRect canvas{{0.0f, 0.0f}, canvasSize};
  Frame given{canvas, 1.0f};
  CanvasRect rect = canvas;
  // From the root down, as each frame depends on the one above. Unlike Walk, this does not check
  // whether objects are active.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const float scale = given.scale * NodeScale(**it);
    rect = given.rect;
    const UiRect* r = (*it)->Get<UiRect>();
    if (r) rect = Place(*r, given.rect, scale);
    given = {r ? rect : canvas, scale};
  }
  return rect;
}

CanvasHit HitTestCanvas(const World& world, glm::vec2 canvasSize, glm::vec2 point) {
  std::vector<UiElement> elements;
  LayOutCanvas(world, canvasSize, elements);
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    if (!it->rect.Contains(point)) continue;
    // A button that is not interactable is returned too, so it still covers what is behind it.
    if (Button* b = it->object->Get<Button>()) return {b, false};
    if (const UiRect* r = it->object->Get<UiRect>(); r && r->blocksTaps) return {nullptr, true};
  }
  return {};
}

Button* HitTestButton(const World& world, glm::vec2 canvasSize, glm::vec2 point) {
  return HitTestCanvas(world, canvasSize, point).button;
}

}  // namespace platform
