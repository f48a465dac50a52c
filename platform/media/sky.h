#pragma once
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace platform {

// "Sky": the background gradient and the distance fog; the renderer uses the first active,
// enabled one (and these defaults when there is none).
class Sky final : public Component {
 public:
  glm::vec3 top{0.36f, 0.62f, 0.95f};     // colour straight up
  glm::vec3 horizon{0.85f, 0.93f, 1.0f};  // colour at the horizon and below
  glm::vec3 fogColor{0.85f, 0.93f, 1.0f};
  float fogStart = 60.0f;  // metres from the camera where fog begins
  float fogEnd = 220.0f;   // metres where it is total

  static ClassDef Describe();
};

[[nodiscard]] Sky* FindActiveSky(const World& world);

}  // namespace platform
