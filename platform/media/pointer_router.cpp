/*
 * Turns press, move and release points into button clicks or a held primary pointer. A press
 * claims either a button, in `pressed_`, or the drive, in `driving_`, not both; Move, Up and
 * Cancel then act on what was claimed. Down, Move and Up store the pointer position first, so it
 * stays current even when the press itself is ignored.
 */
#include "platform/media/pointer_router.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/media/button.h"
#include "platform/media/canvas_layout.h"
#include "platform/media/input.h"

namespace platform {

std::optional<PlayerAction> PointerRouter::Down(World& world, Input& input, glm::vec2 point,
                                                glm::vec2 canvasSize) {
  input.SetPointer(point);
  if (pressed_ || driving_)
    return std::nullopt;  // a second press while one is held changes nothing
  const CanvasHit hit = HitTestCanvas(world, canvasSize, point);
  if (Button* b = hit.button) {
    // A button that is not interactable still takes the press, so the press cannot turn into a
    // drive; it just gets no pressed look.
    pressed_ = b;
    b->SetPressed(b->interactable());
    return std::nullopt;
  }
  if (hit.blocked) return std::nullopt;
  driving_ = true;
  input.SetPrimaryHeld(true);
  return PlayerAction{.kind = PlayerAction::Hold};
}

void PointerRouter::Move(World& world, Input& input, glm::vec2 point, glm::vec2 canvasSize) {
  input.SetPointer(point);
  if (Button* b = pressed_.get()) {
    b->SetPressed(b->interactable() && HitTestButton(world, canvasSize, point) == b);
  }
}

std::optional<PlayerAction> PointerRouter::Up(World& world, Input& input, glm::vec2 point,
                                              glm::vec2 canvasSize) {
  input.SetPointer(point);
  std::optional<PlayerAction> outcome;
  if (driving_) {
    driving_ = false;
    input.SetPrimaryHeld(false);
    outcome = PlayerAction{.kind = PlayerAction::Release};
  }
  Button* b = pressed_.get();
  // Cleared before Click, so code run by the click finds the router idle. If the button was
  // destroyed while held, `b` is null and no click follows.
  pressed_ = nullptr;
  if (!b) return outcome;
  b->SetPressed(false);
  if (HitTestButton(world, canvasSize, point) == b) {
    // Taken before the click runs: the click may destroy the button.
    outcome = PlayerAction{.kind = PlayerAction::Click, .buttonPath = b->object().path()};
    b->Click();
  }
  return outcome;
}

// A held button loses its pressed look without a Click and yields no action; only a drive yields a
// Release.
std::optional<PlayerAction> PointerRouter::Cancel(Input& input) {
  if (Button* b = pressed_.get()) b->SetPressed(false);
  pressed_ = nullptr;
  const bool wasDriving = driving_;
  if (driving_) input.SetPrimaryHeld(false);
  driving_ = false;
  if (!wasDriving) return std::nullopt;
  return PlayerAction{.kind = PlayerAction::Release};
}

}  // namespace platform
