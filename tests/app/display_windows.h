#pragma once
#include <optional>
#include <string>

namespace courier::testing {

// Whether a window with this title is on the display of $DISPLAY, at any depth; false when there
// is no display. Apart from the tests, whose names Xlib's macros would clash with.
[[nodiscard]] bool DisplayHasWindowTitled(const std::string& title);

// Where that window is on the display and its size, in pixels, as the X server has them (not as
// the program that made it believes); empty when there is no such window or no display.
struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
};
[[nodiscard]] std::optional<WindowPlace> DisplayWindowPlace(const std::string& title);

}  // namespace courier::testing
