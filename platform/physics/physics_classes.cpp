/*
 * Adds the class descriptions of Volume and RigidBody to the caller's registry, Volume first.
 */
#include "platform/physics/physics_classes.h"

#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"

namespace platform {

void RegisterPhysicsClasses(Registry& registry) {
  registry.Add(Volume::Describe());
  registry.Add(RigidBody::Describe());
}

}  // namespace platform
