#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace game {

// Keeps its node at a fixed world offset from the money stack (the registered vehicle's
// stockPlacement), measured once on its first frame.
class CamFollower : public platform::Behaviour {
 public:
  platform::Ref<platform::Object> target;
  float speed = 0.125f;
  glm::vec3 offset{0.0f};

  static platform::Ref<CamFollower> instance;

  static platform::ClassDef Describe();

  void OnCreated() override;
  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace game
