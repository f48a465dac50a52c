#pragma once
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace platform {

// "UiRect": where an interface element sits on the canvas. The canvas is 540x960 reference
// pixels in portrait, widened or heightened to the window's shape (see canvas_layout.h); 0,0
// is the bottom-left corner. Only x and y of each vector are used.
class UiRect final : public Component {
 public:
  // Point of the parent's rect (or of the canvas when the parent object has no UiRect) that
  // the element hangs from, 0..1 per axis.
  glm::vec3 anchor{0.5f, 0.5f, 0.0f};
  // Point of the element itself placed at the anchor, 0..1 per axis.
  glm::vec3 pivot{0.5f, 0.5f, 0.0f};
  glm::vec3 size{100.0f, 100.0f, 0.0f};  // reference pixels
  glm::vec3 offset{0.0f};                // reference pixels from the anchor to the pivot
  // A modal layer: a press inside the rect that no button drawn above it takes is swallowed,
  // so it neither drives nor reaches the buttons drawn below.
  bool blocksTaps = false;

  static ClassDef Describe();
};

}  // namespace platform
