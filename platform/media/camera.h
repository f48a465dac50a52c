#pragma once
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace platform {

// "Camera": the view is its object's world transform looking down local -Z with +Y up; the
// renderer uses the first active, enabled camera in creation order.
class Camera final : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float near = 0.1f;          // metres
  float far = 400.0f;         // metres

  Camera() = default;
  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;
  ~Camera() override;
  void OnAttached() override;

  // World to view space (the node's scale is ignored).
  [[nodiscard]] glm::mat4 ViewMatrix() const;
  // View to clip space for a viewport of width / height `aspect`.
  [[nodiscard]] glm::mat4 ProjectionMatrix(float aspect) const;

  static ClassDef Describe();
};

// The camera the renderer would use, or null.
[[nodiscard]] Camera* FindActiveCamera(const World& world);

// Appends, for every active, enabled camera of `world`, the sphere outside which it draws
// nothing: its place, and the distance of its far plane's corners at the widest screen a game
// is shown on (centre, radius). Visits the cameras only.
void CameraReaches(const World& world, std::vector<glm::vec4>& out);

}  // namespace platform
