#pragma once
#include <glm/vec2.hpp>

#include "platform/media/input.h"

namespace platform {

// Synthetic input for a running window (tests under `xvfb-run -a`, typically from
// WindowOptions::afterFrame). Each call queues an SDL event that RunWindowed handles in its
// next frame exactly like a real one. Positions are window coordinates: pixels from the
// top-left of the window. Without a window they do nothing.
void PushPointerDown(glm::vec2 at);
void PushPointerMove(glm::vec2 at);
void PushPointerUp(glm::vec2 at);
void PushSecondaryClick(glm::vec2 at);
// A finger on the touch screen; `at` is 0..1 of the window, from the top-left. Fingers are told
// apart by `finger`.
void PushTouch(bool down, glm::vec2 at, int finger = 1);
// A key pressed and let go.
void PushKey(Key key);
// A key going down (held until it goes up).
void PushKeyHeld(Key key, bool down);
enum class PadButton { A, B, Start };
// A game controller's button going down or up.
void PushPadButton(PadButton button, bool down);
// A phone sending the app to the background or bringing it back.
void PushBackground(bool entering);
// The GL context was lost and must be made again.
void PushContextLost();
// Focus going away or coming back, as when the player switches apps.
void PushFocus(bool gained);
void PushMinimised(bool minimised);
// The window's close button.
void PushQuit();

}  // namespace platform
