/*
 * Builds SDL events by hand and puts them in SDL's own queue, where the normal event loop finds
 * them in the order they were pushed. Each public function describes one kind of input, and all of
 * them end in Push, which drops the event when SDL's event system is not running.
 */
#include "platform/device/synthetic_events.h"

#include <SDL2/SDL.h>

namespace platform {
namespace {

// Takes the window whose GL context is current on the calling thread; 0 when there is none.
Uint32 WindowId() {
  SDL_Window* w = SDL_GL_GetCurrentWindow();
  return w ? SDL_GetWindowID(w) : 0;
}

void Push(SDL_Event& e) {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  // SDL copies the event into its queue, so callers may pass a local and reuse it afterwards.
  SDL_PushEvent(&e);
}

void Button(Uint32 type, Uint8 button, glm::vec2 at) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = WindowId();
  e.button.which = 0;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  // The cast cuts fractions off: 10.9 becomes 10.
  e.button.x = static_cast<Sint32>(at.x);
  e.button.y = static_cast<Sint32>(at.y);
  Push(e);
}

void WindowEvent(Uint8 kind) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = WindowId();
  e.window.event = kind;
  Push(e);
}

}  // namespace

void PushPointerDown(glm::vec2 at) {
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at);
}
void PushPointerUp(glm::vec2 at) {
  Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at);
}

void PushPointerMove(glm::vec2 at) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = WindowId();
  e.motion.x = static_cast<Sint32>(at.x);
  e.motion.y = static_cast<Sint32>(at.y);
  Push(e);
}

void PushSecondaryClick(glm::vec2 at) {
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, at);
  Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, at);
}

void PushTouch(bool down, glm::vec2 at, int finger) {
  SDL_Event e{};
  e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
  e.tfinger.touchId = 1;
  // A finger's down and up must carry the same number to be matched as one touch.
  e.tfinger.fingerId = finger;
  e.tfinger.x = at.x;
  e.tfinger.y = at.y;
  e.tfinger.windowID = WindowId();
  Push(e);
}

void PushKeyHeld(Key key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = WindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  // The value is cast straight to an SDL keycode, so Key's enumerators must equal SDL's. The
  // scancode is then looked up from the current keyboard layout.
  e.key.keysym.sym = static_cast<SDL_Keycode>(key);
  e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
  Push(e);
}

void PushKey(Key key) {
  PushKeyHeld(key, true);
  PushKeyHeld(key, false);
}

void PushPadButton(PadButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  // Whatever is neither A nor B is sent as Start, so a new PadButton value needs its own case
  // here.
  e.cbutton.button = button == PadButton::A   ? SDL_CONTROLLER_BUTTON_A
                     : button == PadButton::B ? SDL_CONTROLLER_BUTTON_B
                                              : SDL_CONTROLLER_BUTTON_START;
  Push(e);
}

// SDL announces each change in two steps, "will" and then "did", so both are queued in that order.
void PushBackground(bool entering) {
  SDL_Event e{};
  e.type = entering ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_WILLENTERFOREGROUND;
  Push(e);
  e.type = entering ? SDL_APP_DIDENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
  Push(e);
}

void PushContextLost() {
  SDL_Event e{};
  e.type = SDL_RENDER_DEVICE_RESET;
  Push(e);
}

void PushFocus(bool gained) {
  WindowEvent(gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

void PushMinimised(bool minimised) {
  WindowEvent(minimised ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED);
}

void PushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
}

}  // namespace platform
