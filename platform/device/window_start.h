#pragma once
#include <string>

namespace platform {

// Whether a window can open here, asked before the game does any work for one: the store, the
// caches, SDL's sound and Mesa all wait until a display is known. False with the reason ("no
// display; use --headless") when there is none: on a desktop without DISPLAY, WAYLAND_DISPLAY or
// a chosen SDL video driver SDL is not even asked, so none of its drivers speaks up.
[[nodiscard]] bool DisplayFound(std::string& why);

// Tells a player who started the game from a menu, where standard error is seen by nobody, why it
// cannot start: a message box over the display, waiting for them to close it. Best effort; false
// when no box could be shown.
bool ShowStartFailure(const std::string& title, const std::string& message);

}  // namespace platform
