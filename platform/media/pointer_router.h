#pragma once
#include <optional>

#include <glm/vec2.hpp>

#include "platform/core/lifetime.h"
#include "platform/media/player_action.h"

namespace platform {

class World;
class Input;
class Button;

// Routes the primary pointer (left mouse button or the first finger) either to an interface
// button or to the drive. A press that lands on a button belongs to that button until it is
// released: it shows the pressed look while the pointer is over it and clicks when released
// over it; it never holds the primary pointer. A press on a modal layer (a UiRect that blocks
// taps) outside its buttons does nothing. Any other press holds it. Points are canvas
// reference pixels; `canvasSize` as from CanvasSize(). Down, Up and Cancel return what the
// player did by it (Hold, Release or Click), if anything.
class PointerRouter {
 public:
  std::optional<PlayerAction> Down(World& world, Input& input, glm::vec2 point,
                                   glm::vec2 canvasSize);
  void Move(World& world, Input& input, glm::vec2 point, glm::vec2 canvasSize);
  std::optional<PlayerAction> Up(World& world, Input& input, glm::vec2 point, glm::vec2 canvasSize);
  // The pointer was lost (focus went away): release without a click.
  std::optional<PlayerAction> Cancel(Input& input);

 private:
  Ref<Button> pressed_;
  bool driving_ = false;
};

}  // namespace platform
