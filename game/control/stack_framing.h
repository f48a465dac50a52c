#pragma once
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

// Keeps the road ahead in view over the money stack. On the camera's boom (a node between the
// camera rig and the camera): once the stack on the vehicle grows taller than the authored
// framing sees over, the boom rises, and the camera tilts to keep its aim point, until the line
// of sight over the stack's top meets the road `clearAhead` metres past the vehicle's nose. It
// lets go of the camera once the camera follower has taken it over (the finale).
class StackFraming final : public platform::Behaviour {
 public:
  platform::Ref<platform::Object> camera;
  float clearAhead = 3.0f;  // metres past the nose
  float riseSpeed = 6.0f;   // metres per second the boom moves at most

  static platform::ClassDef Describe();
  void Validate(std::vector<std::string>& problems) const override;
  void OnStart() override;
  void OnUpdate() override;

  // How far the boom stands above where the level author put it.
  [[nodiscard]] float lift() const { return lift_; }

 private:
  [[nodiscard]] float LiftNeeded() const;

  glm::vec3 boomRest_{0.0f};
  glm::vec3 eye_{0.0f};  // the camera at rest, in the rig's space
  glm::vec3 aim_{0.0f};  // where it looks at rest on the ground, in the rig's space
  float lift_ = 0.0f;
};

}  // namespace game
