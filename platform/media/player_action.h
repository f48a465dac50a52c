#pragma once
#include <string>

#include "platform/media/input.h"

namespace platform {

// What the player did, as the window's input stage applied it: the primary pointer held to
// drive or let go, a button clicked, the secondary press, a key, or leaving the game (focus lost,
// sent to the background), which pauses it.
struct PlayerAction {
  enum Kind { Hold, Release, Click, Secondary, KeyPress, Pause } kind;
  std::string buttonPath{};  // Click: the button's object path
  Key key = Key::None;       // KeyPress
};

}  // namespace platform
