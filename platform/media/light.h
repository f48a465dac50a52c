#pragma once
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace platform {

// "Light": the scene's directional light; the renderer uses the first active, enabled one (and
// a default light when there is none).
class Light final : public Component {
 public:
  glm::vec3 direction{-0.4f, -1.0f, -0.3f};  // world, the way the light travels
  glm::vec3 color{1.0f, 1.0f, 1.0f};
  float intensity = 1.0f;
  glm::vec3 ambient{0.45f, 0.45f, 0.5f};

  static ClassDef Describe();
};

[[nodiscard]] Light* FindActiveLight(const World& world);

}  // namespace platform
