/*
 * Turns a World into a finished frame in one framebuffer. Render clears the target, builds the
 * draw list and prepares it for the camera, uploads the frame's uniforms, then runs the scene,
 * particle and interface passes in that order. The passes share one GlState and add to one
 * RenderStats, which starts from zero each frame.
 */
#include "platform/device/gl_renderer.h"

#include "platform/core/world.h"
#include "platform/device/gl.h"
#include "platform/device/gl_frame_block.h"
#include "platform/device/gl_particle_pass.h"
#include "platform/device/gl_scene_pass.h"
#include "platform/device/gl_ui_pass.h"
#include "platform/device/glyph_atlas.h"
#include "platform/draw/frame_view.h"
#include "platform/media/app_info.h"

namespace platform {

namespace {

std::filesystem::path FontOf(const World& world) {
  const AppInfo* app = world.Find<AppInfo>();
  return app ? app->fontFile : std::filesystem::path();
}

}  // namespace

GlRenderer::GlRenderer(const World& world)
    : frameBlock_(std::make_unique<GlFrameBlock>()),
      scene_(std::make_unique<GlScenePass>()),
      particles_(std::make_unique<GlParticlePass>()),
      ui_(std::make_unique<GlUiPass>()),
      atlas_(std::make_unique<GlyphAtlas>(FontOf(world))) {}

GlRenderer::~GlRenderer() = default;

// The atlas is left out: without it the interface builder gets a null atlas and the frame is still
// drawn.
bool GlRenderer::ok() const {
  return scene_->ok() && particles_->ok() && ui_->ok();
}

void GlRenderer::Render(const World& world, glm::ivec2 pixels, uint32_t framebuffer) {
  stats_ = {};
  const FrameView view = MakeFrameView(world, pixels);
  state_.Forget();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, view.pixels.x, view.pixels.y);
  // glClear leaves the depth buffer untouched while depth writes are off, and the interface pass
  // turns them off at the end of a frame, so they must be on before the clear.
  state_.DepthMask(true);
  // The sky is drawn above the horizon only; below it, what no mesh covers is the horizon.
  glClearColor(view.skyHorizon.r, view.skyHorizon.g, view.skyHorizon.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!ok()) return;

  drawListBuilder_.Build(world, drawList_);
  PrepareForView(drawList_, view.viewProjection, view.cameraPosition);
  frameBlock_->Upload(view);
  scene_->Draw(view, drawList_, state_, stats_);
  CollectParticles(world, particleList_);
  particles_->Draw(view, particleList_, state_, stats_);
  uiBuilder_.Build(world, glm::vec2(view.pixels), atlas_->ok() ? atlas_.get() : nullptr, uiList_);
  ui_->Draw(view.pixels, atlas_->texture(), uiList_, state_, stats_);
}

}  // namespace platform
