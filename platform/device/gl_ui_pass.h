#pragma once
#include <cstdint>
#include <vector>

#include "platform/device/gl_state.h"
#include "platform/draw/ui_batch.h"
#include "platform/media/render_stats.h"

namespace platform {

// The interface over the frame: every shape and glyph in one instanced draw, in the order the
// batch lists them. Needs a current GL context for its whole life.
class GlUiPass {
 public:
  GlUiPass();
  ~GlUiPass();
  GlUiPass(const GlUiPass&) = delete;
  GlUiPass& operator=(const GlUiPass&) = delete;
  [[nodiscard]] bool ok() const { return program_ != 0; }

  void Draw(glm::ivec2 pixels, uint32_t atlasTexture, const std::vector<UiQuad>& quads,
            GlState& state, RenderStats& stats);

 private:
  uint32_t program_ = 0, vao_ = 0, instances_ = 0;
  size_t capacity_ = 0;
  struct Uniforms {
    int32_t pixels;
  } uniforms_{};                 // locations, looked up once
  glm::ivec2 programPixels_{0};  // what the program's uniform holds
};

}  // namespace platform
