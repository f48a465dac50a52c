#pragma once
#include <cstdint>
#include <vector>

#include "platform/device/gl_state.h"
#include "platform/draw/frame_view.h"
#include "platform/draw/particle_instances.h"
#include "platform/media/render_stats.h"

namespace platform {

// Particles as camera-facing instanced quads in one draw, blended over the scene and tested
// against its depth. Needs a current GL context for its whole life.
class GlParticlePass {
 public:
  GlParticlePass();
  ~GlParticlePass();
  GlParticlePass(const GlParticlePass&) = delete;
  GlParticlePass& operator=(const GlParticlePass&) = delete;
  [[nodiscard]] bool ok() const { return program_ != 0; }

  void Draw(const FrameView& view, const std::vector<ParticleInstance>& particles, GlState& state,
            RenderStats& stats);

 private:
  uint32_t program_ = 0, vao_ = 0, instances_ = 0;
  size_t capacity_ = 0;  // its uniforms are the frame's (GlFrameBlock)
};

}  // namespace platform
