#pragma once

namespace platform {

// In a browser page: sizes the SDL window (an SDL_Window*) in screen units so that its drawing
// buffer covers the page's canvas at no more than the device's pixels, 2 pixels per CSS pixel
// and 1080 pixels in height, which keeps the fill rate of high-density phones in hand. The
// page sizes the canvas itself (CSS); call once a frame, after the events.
void FitWindowToPageCanvas(void* window);

// Asks the browser to give back a WebGL context it takes away (a phone short of memory does),
// and posts SDL_RENDER_DEVICE_RESET when it has: everything made in the context is gone, though
// the context itself is the same one again.
void WatchPageGlContext();

}  // namespace platform
