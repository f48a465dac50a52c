#pragma once
#include <glm/vec2.hpp>

namespace platform {

// The SDL window size, in screen units, for a browser page's canvas of `cssSize` CSS pixels on a
// device of `deviceRatio` pixels per CSS pixel. SDL makes the drawing buffer the window's size
// times the device's ratio; this size keeps the buffer at no more than the device's pixels, 2
// pixels per CSS pixel and 1080 pixels in height, which keeps the fill rate of high-density
// phones in hand.
[[nodiscard]] glm::ivec2 PageWindowSize(glm::dvec2 cssSize, double deviceRatio);

// In a browser page: gives the SDL window (an SDL_Window*) the PageWindowSize of the page's
// canvas, which the page sizes itself (CSS). Call once a frame, after the events: the size is
// read when the canvas's box changed, and once a second.
void FitWindowToPageCanvas(void* window);

// Asks the browser to give back a WebGL context it takes away (a phone short of memory does),
// and posts SDL_RENDER_DEVICE_RESET when it has: everything made in the context is gone, though
// the context itself is the same one again.
void WatchPageGlContext();

}  // namespace platform
