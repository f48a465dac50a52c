#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace platform {

// An SDL window with a GLES 3.0 context, current once made. A window context shows a
// resizable window; an offscreen one uses SDL's offscreen video driver (EGL, no display) and
// draws into framebuffers only. SDL's video subsystem stays started while a context lives.
class GlContext {
 public:
  enum class Kind { Window, Offscreen };
  // Null after saying on stderr why (no display, no GLES 3.0).
  static std::unique_ptr<GlContext> Create(Kind kind, const std::string& title, glm::ivec2 size);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  void MakeCurrent() const;
  // Pixels of the window's drawable surface (differs from the window size on high-DPI screens).
  [[nodiscard]] glm::ivec2 drawableSize() const;
  void Swap();
  // The SDL_Window, for the window loop in this folder only.
  [[nodiscard]] void* window() const { return window_; }

 private:
  GlContext() = default;
  void* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace platform
