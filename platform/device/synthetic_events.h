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
// A finger on the touch screen; `at` is 0..1 of the window, from the top-left.
void PushTouch(bool down, glm::vec2 at);
void PushKey(Key key);
// Focus going away or coming back, as when the player switches apps.
void PushFocus(bool gained);
void PushMinimised(bool minimised);
// The window's close button.
void PushQuit();

}  // namespace platform
