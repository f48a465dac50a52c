#pragma once
#include <string>

#include <glm/vec2.hpp>

namespace platform {

// An SDL window with a GLES 3.0 context. A window context shows a resizable window; an
// offscreen one uses SDL's offscreen video driver (EGL, no display) and draws into framebuffers
// only. The process keeps one context of each kind from first use until it ends: making one is
// slow on a software renderer and drivers leak a little each time one is destroyed. SDL video
// starts with the first context, with the driver that one asks for.
class GlContext {
 public:
  enum class Kind { Window, Offscreen };
  // The process's context of `kind`, current on return. A window context's window is shown
  // with `title` at `size`. Null, said once in the error report, when none can be made.
  static GlContext* Acquire(Kind kind, const std::string& title, glm::ivec2 size);
  // Hides the window until the next Acquire; nothing for an offscreen context.
  void Release();

  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  void MakeCurrent() const;
  // Makes a fresh GL context on the same window, current on return, after the old one was lost
  // (a phone may drop it while the app is in the background). Everything made in the old one
  // is gone. False, said on stderr, when none can be made.
  bool Renew();
  // Pixels of the window's drawable surface (differs from the window size on high-DPI screens).
  [[nodiscard]] glm::ivec2 drawableSize() const;
  void Swap();
  // The SDL_Window, for the window loop in this folder only.
  [[nodiscard]] void* window() const { return window_; }

 private:
  GlContext(Kind kind, void* window, void* context)
      : kind_(kind), window_(window), context_(context) {}
  static GlContext* Create(Kind kind, const std::string& title, glm::ivec2 size);
  Kind kind_;
  void* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace platform
