#pragma once
#include <string>

namespace courier::testing {

// Whether a window with this title is on the display of $DISPLAY, at any depth; false when there
// is no display. Apart from the tests, whose names Xlib's macros would clash with.
[[nodiscard]] bool DisplayHasWindowTitled(const std::string& title);

}  // namespace courier::testing
