/*
 * Opens SDL windows with OpenGL ES contexts and hands them out through Acquire, which creates one
 * per kind on first use and returns the same object afterwards. Create starts SDL video, sets the
 * GL attributes, then makes the window and its context. Release only hides a window, so the
 * context and the GL objects in it survive until the next Acquire. Renew replaces the context
 * under the same window.
 */
#include "platform/device/gl_context.h"

#include <SDL2/SDL.h>

#include "platform/core/errors.h"

namespace platform {
namespace {

// Starts SDL video once per process and keeps it, like the contexts it carries.
bool StartVideo(GlContext::Kind kind) {
  // The lambda runs on the first call only: that caller's kind picks the driver, and later callers
  // get the stored result, even a failure, whatever kind they ask for.
  static const bool started = [kind] {
    if (kind == GlContext::Kind::Offscreen && !SDL_WasInit(SDL_INIT_VIDEO)) {
      // Offscreen means offscreen even in a desktop session.
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // SDL reads the hint while video starts, so dropping it now does not change the running
    // driver.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!ok) ReportErrorF("video: SDL video does not start: %s", SDL_GetError());
    return ok;
  }();
  return started;
}

}  // namespace

GlContext* GlContext::Acquire(Kind kind, const std::string& title, glm::ivec2 size) {
  // Made once per kind; a failure is not retried, so it is said once.
  static GlContext* made[2] = {nullptr, nullptr};
  static bool tried[2] = {false, false};
  const auto k = static_cast<size_t>(kind);
  if (!tried[k]) {
    tried[k] = true;
    made[k] = Create(kind, title, size);
  }
  GlContext* c = made[k];
  if (!c) return nullptr;
  if (kind == Kind::Window) {
    auto* w = static_cast<SDL_Window*>(c->window_);
    SDL_SetWindowTitle(w, title.c_str());
    SDL_SetWindowSize(w, size.x, size.y);
    SDL_ShowWindow(w);
  }
  c->MakeCurrent();
  return c;
}

GlContext* GlContext::Create(Kind kind, const std::string& title, glm::ivec2 size) {
  if (!StartVideo(kind)) return nullptr;
  // These must be set before the window is made, because SDL picks the window's pixel format from
  // them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  const Uint32 flags =
      SDL_WINDOW_OPENGL |
      (kind == Kind::Window ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI : SDL_WINDOW_HIDDEN);
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
  if (!window) {
    ReportErrorF("video: cannot open a %dx%d window: %s", size.x, size.y, SDL_GetError());
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    ReportErrorF("video: no OpenGL ES 3.0 context: %s", SDL_GetError());
    SDL_DestroyWindow(window);
    return nullptr;
  }
  return new GlContext(kind, window, context);
}

void GlContext::Release() {
  if (kind_ == Kind::Window) {
    auto* w = static_cast<SDL_Window*>(window_);
    SDL_SetWindowFullscreen(w, 0);
    SDL_HideWindow(w);
  }
}

bool GlContext::Renew() {
  auto* w = static_cast<SDL_Window*>(window_);
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  // The window is kept, so pointers from window() stay valid. On failure context_ is left null.
  context_ = SDL_GL_CreateContext(w);
  if (!context_) {
    ReportErrorF("video: the lost OpenGL ES context cannot be made again: %s", SDL_GetError());
    return false;
  }
  MakeCurrent();
  return true;
}

void GlContext::MakeCurrent() const {
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

glm::ivec2 GlContext::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return {w, h};
}

void GlContext::Swap() {
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

}  // namespace platform
