#pragma once
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"

namespace game {

// A rider with a ragdoll: held (kinematic, trigger volumes) from its first frame, limp once a
// rider has touched a car.
class Character : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::RigidBody>> ragDoll;

  static platform::Ref<Character> instance;

  static platform::ClassDef Describe();
  void Validate(std::vector<std::string>& problems) const override;

  void OnCreated() override;
  void OnStart() override;
  void OnContactBegin(platform::Volume& other) override;

  void ActiveRagDoll();
  void DeactiveRagDoll();

 private:
  void SetHeld(bool held);
};

}  // namespace game
