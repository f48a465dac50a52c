#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/device/gl_state.h"
#include "platform/draw/draw_list.h"
#include "platform/draw/particle_instances.h"
#include "platform/draw/ui_batch.h"
#include "platform/media/render_stats.h"

namespace platform {

class World;
class GlFrameBlock;
class GlScenePass;
class GlParticlePass;
class GlUiPass;
class GlyphAtlas;

// Draws a World: sky, primitives, blob shadows, particles, then the interface. Made and used
// with a current GLES 3.0 context, which must outlive it. A draw makes a handful of instanced
// calls whatever the number of objects (one per primitive mesh in use, plus sky, shadows,
// particles and interface).
class GlRenderer {
 public:
  // Interface text is drawn with the font of the World's AppInfo when it names one, else with
  // the system's (see font_lookup.h).
  explicit GlRenderer(const World& world);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;
  // False when a shader failed to build (reported); Render then draws nothing.
  [[nodiscard]] bool ok() const;

  // Draws into `framebuffer` (0: the window) of `pixels` size.
  void Render(const World& world, glm::ivec2 pixels, uint32_t framebuffer = 0);
  [[nodiscard]] const RenderStats& stats() const { return stats_; }

 private:
  std::unique_ptr<GlFrameBlock> frameBlock_;
  std::unique_ptr<GlScenePass> scene_;
  std::unique_ptr<GlParticlePass> particles_;
  std::unique_ptr<GlUiPass> ui_;
  std::unique_ptr<GlyphAtlas> atlas_;
  DrawListBuilder drawListBuilder_;
  UiBatchBuilder uiBuilder_;
  DrawList drawList_;
  std::vector<ParticleInstance> particleList_;
  std::vector<UiQuad> uiList_;
  GlState state_;
  RenderStats stats_;
};

}  // namespace platform
