#pragma once
#include <vector>

#include <glm/vec2.hpp>

namespace platform {

class Object;
class World;
class Button;

// The interface canvas: 540x960 reference pixels in portrait, scaled uniformly to the window by
// the smaller of the two ratios, so the other axis gains reference pixels (a 9:21 window is
// 540 wide and 1260 high; a 16:9 one 1707 wide and 960 high). Anchors keep elements at the
// edges they hang from. Coordinates are reference pixels with 0,0 at the bottom-left.
inline constexpr glm::vec2 kReferenceCanvas{540.0f, 960.0f};

struct CanvasRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};
  [[nodiscard]] glm::vec2 max() const { return min + size; }
  [[nodiscard]] glm::vec2 center() const { return min + size * 0.5f; }
  [[nodiscard]] bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

// Window pixels per reference pixel.
[[nodiscard]] float CanvasScale(glm::vec2 windowPixels);
// The canvas size in reference pixels for a window of that many pixels.
[[nodiscard]] glm::vec2 CanvasSize(glm::vec2 windowPixels);
// A window position (pixels, origin top-left, y down) in canvas reference pixels.
[[nodiscard]] glm::vec2 WindowToCanvas(glm::vec2 windowPoint, glm::vec2 windowPixels);

// One element of the interface: an active object with a UiRect, Image, TextLabel or Button.
// An object without a UiRect fills the rect its parent gives it.
struct UiElement {
  Object* object = nullptr;
  CanvasRect rect;
  float scale = 1.0f;  // the objects' node scale along the tree, for font sizes
};

// Every element in drawing order: roots in creation order, each tree depth first, parents
// before children (later ones are drawn on top). Inactive subtrees are skipped. Fills `out`
// (cleared first) so the renderer can reuse its storage.
void LayOutCanvas(const World& world, glm::vec2 canvasSize, std::vector<UiElement>& out);

// The rect of one object (laid out through its ancestors).
[[nodiscard]] CanvasRect LayOutObject(const Object& object, glm::vec2 canvasSize);

// What a press at `point` lands on: the topmost active button whose rect contains it, unless a
// UiRect that blocks taps (a modal layer) lies above that button there; then `blocked`. A
// button that is not interactable still counts: it takes the press so the press does not drive.
struct CanvasHit {
  Button* button = nullptr;
  bool blocked = false;
};
[[nodiscard]] CanvasHit HitTestCanvas(const World& world, glm::vec2 canvasSize, glm::vec2 point);
// HitTestCanvas's button alone.
[[nodiscard]] Button* HitTestButton(const World& world, glm::vec2 canvasSize, glm::vec2 point);

}  // namespace platform
