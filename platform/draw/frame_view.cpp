/*
 * Condenses the active camera, light and sky into one FrameView of plain values. Each of the three
 * has its own fallback, so the matrices, light and fog are filled in even for an empty scene.
 */
#include "platform/draw/frame_view.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"
#include "platform/media/camera.h"
#include "platform/media/light.h"
#include "platform/media/sky.h"

namespace platform {

FrameView MakeFrameView(const World& world, glm::ivec2 pixels) {
  FrameView v;
  // At least one pixel each way, so a target of height 0 cannot make the aspect ratio divide by
  // zero.
  v.pixels = glm::max(pixels, glm::ivec2(1));
  if (const Camera* c = FindActiveCamera(world)) {
    v.hasCamera = true;
    v.view = c->ViewMatrix();
    v.projection = c->ProjectionMatrix(static_cast<float>(v.pixels.x) / v.pixels.y);
    const glm::quat r = c->node().rotation();
    v.cameraPosition = c->node().position();
    v.cameraRight = r * glm::vec3(1.0f, 0.0f, 0.0f);
    v.cameraUp = r * glm::vec3(0.0f, 1.0f, 0.0f);
  } else {
    v.projection = glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
  }
  v.viewProjection = v.projection * v.view;
  v.inverseViewProjection = glm::inverse(v.viewProjection);
  Light fallbackLight;
  const Light* active = FindActiveLight(world);
  const Light& l = active ? *active : fallbackLight;
  const float len = glm::length(l.direction);
  // The direction is the way the light travels, hence the minus: (0, -2, 0) gives (0, 1, 0). One
  // too short to normalise counts as light from straight above.
  v.toLight = len > 1e-6f ? -l.direction / len : glm::vec3(0.0f, 1.0f, 0.0f);
  v.lightColor = l.color * l.intensity;
  v.ambient = l.ambient;
  Sky fallbackSky;
  const Sky* activeSky = FindActiveSky(world);
  const Sky& s = activeSky ? *activeSky : fallbackSky;
  v.skyTop = s.top;
  v.skyHorizon = s.horizon;
  v.fogColor = s.fogColor;
  // The end stays beyond the start, so the fog range never has zero width: 50 and 50 become 50 and
  // 50.01.
  v.fog = {s.fogStart, std::max(s.fogEnd, s.fogStart + 0.01f)};
  return v;
}

}  // namespace platform
