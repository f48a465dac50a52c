#pragma once
#include <string>

#include "platform/media/input.h"

namespace platform {

// What the player did, as the window's input stage applied it: the primary pointer held to
// drive or let go, a button clicked, the secondary press, a key.
struct PlayerAction {
  enum Kind { Hold, Release, Click, Secondary, KeyPress } kind;
  std::string buttonPath{};  // Click: the button's object path
  Key key = Key::None;       // KeyPress
};

}  // namespace platform
