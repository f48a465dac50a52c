#pragma once
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace platform {

// "Image": a solid shape filling its object's UiRect (the whole parent rect when the object has
// none): the background of panels, buttons and icons. Rounded corners have a radius of 24
// reference pixels, or half the shorter side when that is less (small squares become discs).
class Image final : public Component {
 public:
  glm::vec3 color{1.0f, 1.0f, 1.0f};  // RGB 0..1
  float alpha = 1.0f;                 // 0 transparent .. 1 opaque
  bool rounded = false;

  static ClassDef Describe();
};

}  // namespace platform
