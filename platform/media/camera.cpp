#include "platform/media/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"

namespace platform {

ClassDef Camera::Describe() {
  return platform::Describe<Camera>(
             "Camera", "The view: field of view in degrees, near and far planes in metres.")
      .Field("fieldOfView", &Camera::fieldOfView, "Vertical field of view in degrees.")
      .Field("near", &Camera::near, "Nearest distance drawn, in metres.")
      .Field("far", &Camera::far, "Farthest distance drawn, in metres.");
}

glm::mat4 Camera::ViewMatrix() const {
  const glm::mat4 rigid =
      glm::translate(glm::mat4(1.0f), node().position()) * glm::mat4_cast(node().rotation());
  return glm::inverse(rigid);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, near, far);
}

Camera* FindActiveCamera(const World& world) {
  for (const auto& o : world.objects()) {
    if (!o || !o->activeInHierarchy()) continue;
    if (Camera* c = o->Get<Camera>(); c && c->enabled()) return c;
  }
  return nullptr;
}

}  // namespace platform
