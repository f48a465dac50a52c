/*
 * Remembers the last value sent for each switch, the depth mask and the depth function, and skips
 * the GL call when the wanted value matches. Apply sends a pass's whole Settings through these
 * checks, so a pass need not undo what the one before it applied.
 */
#include "platform/device/gl_state.h"

#include "platform/device/gl.h"

namespace platform {
namespace {

// Indexed by GlState::Switch, so both must keep the same order.
constexpr GLenum kCapability[] = {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_POLYGON_OFFSET_FILL};
static_assert(GlState::Settings{}.depthFunc == GL_LESS);

}  // namespace

void GlState::Forget() {
  for (Known& k : switches_) k = Known::No;
  depthMask_ = Known::No;
  // Zero is no GL comparison function, so the next DepthFunc is sent.
  depthFunc_ = 0;
}

void GlState::Apply(const Settings& s) {
  Set(DepthTest, s.depthTest);
  Set(CullFace, s.cullFace);
  Set(Blend, s.blend);
  Set(PolygonOffsetFill, s.polygonOffsetFill);
  DepthFunc(s.depthFunc);
  DepthMask(s.depthWrite);
}

void GlState::Set(Switch s, bool on) {
  const Known wanted = on ? Known::On : Known::Off;
  if (switches_[s] == wanted) return;
  switches_[s] = wanted;
  if (on) {
    glEnable(kCapability[s]);
  } else {
    glDisable(kCapability[s]);
  }
}

void GlState::DepthMask(bool write) {
  const Known wanted = write ? Known::On : Known::Off;
  if (depthMask_ == wanted) return;
  depthMask_ = wanted;
  glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GlState::DepthFunc(uint32_t func) {
  if (depthFunc_ == func) return;
  depthFunc_ = func;
  glDepthFunc(func);
}

}  // namespace platform
