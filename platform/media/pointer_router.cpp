#include "platform/media/pointer_router.h"

#include "platform/core/world.h"
#include "platform/media/button.h"
#include "platform/media/canvas_layout.h"
#include "platform/media/input.h"

namespace platform {

void PointerRouter::Down(World& world, Input& input, glm::vec2 point, glm::vec2 canvasSize) {
  input.SetPointer(point);
  if (pressed_ || driving_) return;  // a second press while one is held changes nothing
  if (Button* b = HitTestButton(world, canvasSize, point)) {
    pressed_ = b;
    b->SetPressed(b->interactable());
    return;
  }
  driving_ = true;
  input.SetPrimaryHeld(true);
}

void PointerRouter::Move(World& world, Input& input, glm::vec2 point, glm::vec2 canvasSize) {
  input.SetPointer(point);
  if (Button* b = pressed_.get()) {
    b->SetPressed(b->interactable() && HitTestButton(world, canvasSize, point) == b);
  }
}

void PointerRouter::Up(World& world, Input& input, glm::vec2 point, glm::vec2 canvasSize) {
  input.SetPointer(point);
  if (driving_) {
    driving_ = false;
    input.SetPrimaryHeld(false);
  }
  Button* b = pressed_.get();
  pressed_ = nullptr;
  if (!b) return;
  b->SetPressed(false);
  if (HitTestButton(world, canvasSize, point) == b) b->Click();
}

void PointerRouter::Cancel(Input& input) {
  if (Button* b = pressed_.get()) b->SetPressed(false);
  pressed_ = nullptr;
  if (driving_) input.SetPrimaryHeld(false);
  driving_ = false;
}

}  // namespace platform
