/*
 * Describes the body component to the registry and reports its changes to the physics. The setters
 * store a value and touch no Bullet state themselves. Changed() then finds the world's
 * PhysicsSystem and hands it the object, not the body, because the body takes effect through the
 * volume there. Attachment, loaded fields and destruction take the same path.
 */
#include "platform/physics/rigid_body.h"

#include "platform/core/world.h"
#include "platform/physics/physics_system.h"

namespace platform {

const EnumDef& EnumTraits<RigidBody::Constraints>::Def() {
  using C = RigidBody::Constraints;
  static const EnumDef def{"rigid body constraints",
                           {{"none", static_cast<int32_t>(C::None)},
                            {"freezePosition", static_cast<int32_t>(C::FreezePosition)},
                            {"freezeRotation", static_cast<int32_t>(C::FreezeRotation)},
                            {"freezeAll", static_cast<int32_t>(C::FreezeAll)}}};
  return def;
}

ClassDef RigidBody::Describe() {
  // velocity_ is not among the fields, so a described body starts with zero velocity until code
  // sets one.
  return platform::Describe<RigidBody>(
             "RigidBody",
             "A physics body: kinematic (moves with its node) or dynamic with gravity.")
      .Field("isKinematic", &RigidBody::isKinematic_,
             "true: moves only with its node; false: falls, collides and moves its node.")
      .Field("useGravity", &RigidBody::useGravity_, "false: a dynamic body does not fall.")
      .Field("mass", &RigidBody::mass_, "Kilograms, more than 0; read for a dynamic body.")
      .Field("constraints", &RigidBody::constraints_,
             "Freezes the position, the rotation or both of a dynamic body.")
      .Op("SetKinematic", &RigidBody::SetKinematic)
      .Op("SetUseGravity", &RigidBody::SetUseGravity)
      .Op("SetMass", &RigidBody::SetMass);
}

// The body is read when the volume on its object is built, so every change rebuilds it.
RigidBody::~RigidBody() {
  // attached_ is still set here, so object() and world() must still be valid when an attached body
  // is destroyed.
  Changed();
}
void RigidBody::OnAttached() {
  attached_ = true;
  Changed();
}
void RigidBody::OnFieldsSet() {
  Changed();
}

void RigidBody::SetKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  Changed();
}

void RigidBody::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  Changed();
}

void RigidBody::SetMass(float mass) {
  mass_ = mass;
  Changed();
}

void RigidBody::SetConstraints(Constraints constraints) {
  constraints_ = constraints;
  Changed();
}

void RigidBody::SetVelocity(glm::vec3 velocity) {
  velocity_ = velocity;
  Changed();
}

void RigidBody::Changed() {
  // Values set before attachment stay in the fields; the call from OnAttached() then reports them
  // all at once.
  if (!attached_) return;
  if (PhysicsSystem* physics = world().Find<PhysicsSystem>()) physics->RefreshBodyOf(object());
}

}  // namespace platform
