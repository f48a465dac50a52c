#pragma once

namespace platform {

class GlContext;

// What the window's session (window_session.cpp) asks of the platform it runs on: each loop
// file, run_windowed_desktop.cpp or run_windowed_web.cpp, gives these for its own platform.

// Once, after the window's GL context is made.
void PrepareContext();
// The GL context was lost: gets one to make a fresh renderer in; false ends the run.
[[nodiscard]] bool RenewContext(GlContext& context);
// Whether the window going hidden means the player went away (a page's tab sent behind).
[[nodiscard]] bool HiddenMeansAway();
// Once a frame, after the events, with the SDL window (an SDL_Window*).
void AfterEvents(void* window);
// F11: the window (an SDL_Window*) covers the whole display, or goes back to what it was.
void ToggleFullscreen(void* window);
// Spends a frame while the player is away (the game is not stepped).
void WaitWhileAway();
// The frame came `seconds` sooner than the shortest frame: spends them where the loop is ours.
void WaitBeforeFrame(double seconds);

}  // namespace platform
