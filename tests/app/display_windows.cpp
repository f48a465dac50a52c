#include "tests/app/display_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace courier::testing {
namespace {

bool Titled(Display* display, Window window, const std::string& title) {
  // The name as it is stored, whatever its encoding: the titles looked for are plain ASCII.
  XTextProperty name{};
  bool found = XGetWMName(display, window, &name) && name.value &&
               title == std::string(reinterpret_cast<const char*>(name.value), name.nitems);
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
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const bool found = Titled(display, DefaultRootWindow(display), title);
  XCloseDisplay(display);
  return found;
}

}  // namespace courier::testing
