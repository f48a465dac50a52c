#include "tests/app/display_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace courier::testing {
namespace {

// The first window below `window` (itself included) with this title, or 0.
Window Titled(Display* display, Window window, const std::string& title) {
  // The name as it is stored, whatever its encoding: the titles looked for are plain ASCII.
  XTextProperty name{};
  Window found =
      XGetWMName(display, window, &name) && name.value &&
              title == std::string(reinterpret_cast<const char*>(name.value), name.nitems)
          ? window
          : 0;
  if (name.value) XFree(name.value);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!found && XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) found = Titled(display, children[i], title);
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

bool DisplayHasWindowTitled(const std::string& title) {
  return DisplayWindowPlace(title).has_value();
}

std::optional<WindowPlace> DisplayWindowPlace(const std::string& title) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::nullopt;
  std::optional<WindowPlace> place;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes a{};
  int x = 0, y = 0;
  Window child = 0;
  if (const Window w = Titled(display, root, title);
      w && XGetWindowAttributes(display, w, &a) &&
      XTranslateCoordinates(display, w, root, 0, 0, &x, &y, &child)) {
    place = WindowPlace{x, y, a.width, a.height};
  }
  XCloseDisplay(display);
  return place;
}

}  // namespace courier::testing
