/*
 * Opens an SDL window together with its OpenGL ES context and ties both to one object's lifetime.
 * Create takes the video subsystem, the window and the context in that order and undoes the
 * earlier steps when a later one fails; the destructor gives them back in reverse.
 */
#include "platform/media/gl_context.h"

#include <cstdio>

#include <SDL2/SDL.h>

namespace platform {

std::unique_ptr<GlContext> GlContext::Create(Kind kind, const std::string& title, glm::ivec2 size) {
  // SDL picks its video driver when the subsystem starts, so the hint matters only while video is
  // still down.
  if (kind == Kind::Offscreen && !SDL_WasInit(SDL_INIT_VIDEO)) {
    // Offscreen means offscreen even in a desktop session; the hint is dropped once the
    // subsystem has started so a later window gets the normal driver.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  }
  // SDL counts subsystem starts, so each success here needs one SDL_QuitSubSystem; closing one
  // context leaves video running for another.
  const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
  if (kind == Kind::Offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (started != 0) {
    std::fprintf(stderr, "video: SDL video does not start: %s\n", SDL_GetError());
    return nullptr;
  }
  // SDL reads these attributes while creating the window and the context, so they must be set
  // before both.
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
    std::fprintf(stderr, "video: cannot open a %dx%d window: %s\n", size.x, size.y, SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::fprintf(stderr, "video: no OpenGL ES 3.0 context: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  std::unique_ptr<GlContext> c(new GlContext());
  c->window_ = window;
  c->context_ = context;
  return c;
}

GlContext::~GlContext() {
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// GL calls go to the context current on the calling thread, so switch here before using another
// one.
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
