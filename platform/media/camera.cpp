#include "platform/media/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"

namespace platform {
namespace {

// Every attached camera of every World, in the order they came: a level has one or two among
// tens of thousands of objects.
std::vector<Camera*>& Attached() {
  static std::vector<Camera*> cameras;
  return cameras;
}

// A camera of `world` that draws this frame.
bool Draws(const Camera& c, const World& world) {
  return &c.world() == &world && c.isActiveAndEnabled();
}

}  // namespace

ClassDef Camera::Describe() {
  return platform::Describe<Camera>(
             "Camera", "The view: field of view in degrees, near and far planes in metres.")
      .Field("fieldOfView", &Camera::fieldOfView, "Vertical field of view in degrees.")
      .Field("near", &Camera::near, "Nearest distance drawn, in metres.")
      .Field("far", &Camera::far, "Farthest distance drawn, in metres.");
}

Camera::~Camera() {
  std::erase(Attached(), this);
}

void Camera::OnAttached() {
  Attached().push_back(this);
}

glm::mat4 Camera::ViewMatrix() const {
  // Built from position and rotation alone, so a scaled parent cannot stretch the view; the
  // inverse then takes world points into camera space.
  const glm::mat4 rigid =
      glm::translate(glm::mat4(1.0f), node().position()) * glm::mat4_cast(node().rotation());
  return glm::inverse(rigid);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, near, far);
}

Camera* FindActiveCamera(const World& world) {
  Camera* first = nullptr;
  for (Camera* c : Attached()) {
    if (!Draws(*c, world)) continue;
    if (!first || c->object().slot() < first->object().slot()) first = c;
  }
  return first;
}

void CameraReaches(const World& world, std::vector<glm::vec4>& out) {
  // Wider than any phone or window held sideways: the far plane's corners lie furthest.
  constexpr float kWidestAspect = 2.5f;
  for (const Camera* c : Attached()) {
    if (!Draws(*c, world)) continue;
    const float t = std::tan(glm::radians(c->fieldOfView) / 2.0f);
    const float corner = c->far * std::sqrt(1.0f + t * t * (1.0f + kWidestAspect * kWidestAspect));
    out.emplace_back(c->node().position(), corner);
  }
}

}  // namespace platform
