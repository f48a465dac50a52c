#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/lifetime.h"

namespace platform {

class World;
class Input;
class Button;

// What a pointer event did: for a recorder of what the player did.
struct PointerOutcome {
  enum Kind { None, Hold, Release, Click } kind = None;
  std::string buttonPath{};  // the clicked button's object path
};

// Routes the primary pointer (left mouse button or the first finger) either to an interface
// button or to the drive. A press that lands on a button belongs to that button until it is
// released: it shows the pressed look while the pointer is over it and clicks when released
// over it; it never holds the primary pointer. Any other press holds it. Points are canvas
// reference pixels; `canvasSize` as from CanvasSize().
class PointerRouter {
 public:
  PointerOutcome Down(World& world, Input& input, glm::vec2 point, glm::vec2 canvasSize);
  void Move(World& world, Input& input, glm::vec2 point, glm::vec2 canvasSize);
  PointerOutcome Up(World& world, Input& input, glm::vec2 point, glm::vec2 canvasSize);
  // The pointer was lost (focus went away): release without a click.
  PointerOutcome Cancel(Input& input);

 private:
  Ref<Button> pressed_;
  bool driving_ = false;
};

}  // namespace platform
