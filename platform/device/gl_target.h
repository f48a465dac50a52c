#pragma once
#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/draw/frame_image.h"

namespace platform {

// A framebuffer with a colour and a depth buffer of its own, for offscreen frames and
// captures. Made and used with a current GL context, which must outlive it.
class GlTarget {
 public:
  GlTarget() = default;
  ~GlTarget();
  GlTarget(const GlTarget&) = delete;
  GlTarget& operator=(const GlTarget&) = delete;

  // (Re)allocates at `pixels`; false, said in the error report, when the GPU cannot hold that size.
  bool Resize(glm::ivec2 pixels);
  [[nodiscard]] uint32_t framebuffer() const { return framebuffer_; }
  [[nodiscard]] glm::ivec2 pixels() const { return pixels_; }
  // The frame as it is now, top row first, fully opaque.
  [[nodiscard]] FrameImage Read() const;

 private:
  void Release();
  uint32_t framebuffer_ = 0, color_ = 0, depth_ = 0;
  glm::ivec2 pixels_{0, 0};
};

// The largest width or height a target may have with the current context.
[[nodiscard]] int MaxTargetSize();

}  // namespace platform
