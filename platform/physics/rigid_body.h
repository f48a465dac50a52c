#pragma once
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace platform {

// Makes the Volume on the same object a body (scene type "RigidBody"). A kinematic body moves
// only with its node. A dynamic (non-kinematic) body falls with gravity, collides with the solid
// volumes of the scene, and the physics step writes its world position and rotation into its
// node; it keeps its node's parent, so game code detaches the node before making it dynamic.
// Changes take effect from the next physics step.
class RigidBody : public Component {
 public:
  enum class Constraints { None, FreezePosition, FreezeRotation, FreezeAll };

  ~RigidBody() override;
  static ClassDef Describe();

  void OnAttached() override;
  void OnFieldsSet() override;
  // Sizes and masses that no body can have (checked when the content loads).
  void Validate(std::vector<std::string>& problems) const override;

  [[nodiscard]] bool isKinematic() const { return isKinematic_; }
  [[nodiscard]] bool useGravity() const { return useGravity_; }
  [[nodiscard]] float mass() const { return mass_; }  // kg
  [[nodiscard]] Constraints constraints() const { return constraints_; }
  // World linear velocity in m/s of a dynamic body, as of the last physics step.
  [[nodiscard]] glm::vec3 velocity() const { return velocity_; }

  void SetKinematic(bool kinematic);
  void SetUseGravity(bool useGravity);
  void SetMass(float mass);
  void SetConstraints(Constraints constraints);
  // The body's world linear velocity in m/s from the next physics step on.
  void SetVelocity(glm::vec3 velocity);

 private:
  friend class PhysicsSystem;
  void Changed();

  bool isKinematic_ = true;
  bool useGravity_ = true;
  float mass_ = 1.0f;
  Constraints constraints_ = Constraints::None;
  glm::vec3 velocity_{0.0f};
  bool attached_ = false;  // a loose component has no object to tell the physics about
};

template <>
struct EnumTraits<RigidBody::Constraints> {
  static const EnumDef& Def();  // "none", "freezePosition", "freezeRotation", "freezeAll"
};

}  // namespace platform
