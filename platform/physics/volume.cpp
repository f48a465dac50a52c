/*
 * Holds a collision shape and keeps its registration with the world's physics system. Attaching,
 * or setting fields without a slot, adds the volume; later changes queue a rebuild, so several
 * setters in one frame cost one build. The slot is written by the physics system and tells whether
 * the volume is registered.
 */
#include "platform/physics/volume.h"

#include <utility>

#include "platform/core/world.h"
#include "platform/physics/physics_system.h"

namespace platform {

const EnumDef& EnumTraits<Volume::Shape>::Def() {
  static const EnumDef def{"volume shape",
                           {{"box", static_cast<int32_t>(Volume::Shape::Box)},
                            {"sphere", static_cast<int32_t>(Volume::Shape::Sphere)},
                            {"capsule", static_cast<int32_t>(Volume::Shape::Capsule)}}};
  return def;
}

ClassDef Volume::Describe() {
  return platform::Describe<Volume>("Volume")
      .Field("shape", &Volume::shape_)
      .Field("center", &Volume::center_)
      .Field("size", &Volume::size_)
      .Field("radius", &Volume::radius_)
      .Field("height", &Volume::height_)
      .Field("isTrigger", &Volume::isTrigger_)
      .Field("layer", &Volume::layer_)
      .Field("mask", &Volume::mask_)
      .Op("SetTrigger", &Volume::SetTrigger);
}

Volume::~Volume() {
  // No slot means no system ever took this volume, or the one that did is gone and has cleared it.
  if (slot_ == kNoSlot) return;
  if (PhysicsSystem* physics = world().Find<PhysicsSystem>()) physics->Remove(*this);
}

void Volume::OnAttached() {
  if (PhysicsSystem* physics = world().Find<PhysicsSystem>()) physics->Add(*this);
}

void Volume::OnFieldsSet() {
  PhysicsSystem* physics = world().Find<PhysicsSystem>();
  if (!physics) return;
  // Add requires a volume without a slot and Refresh indexes by the slot, so the slot decides
  // which call is valid.
  if (slot_ == kNoSlot) {
    physics->Add(*this);
  } else {
    physics->Refresh(*this);
  }
}

void Volume::OnActivationChanged() {
  if (slot_ == kNoSlot) return;
  // Not a plain Refresh: deactivation must also drop the contacts at once, so that no end is
  // delivered for them.
  if (PhysicsSystem* physics = world().Find<PhysicsSystem>()) physics->OnActivationChanged(*this);
}

void Volume::SetTrigger(bool trigger) {
  isTrigger_ = trigger;
  Changed();
}

void Volume::SetCenter(glm::vec3 center) {
  center_ = center;
  Changed();
}

void Volume::SetBox(glm::vec3 size) {
  shape_ = Shape::Box;
  size_ = size;
  Changed();
}

void Volume::SetSphere(float radius) {
  shape_ = Shape::Sphere;
  radius_ = radius;
  Changed();
}

void Volume::SetCapsule(float radius, float height) {
  shape_ = Shape::Capsule;
  radius_ = radius;
  height_ = height;
  Changed();
}

void Volume::SetLayer(CollisionLayer layer, std::vector<CollisionLayer> mask) {
  layer_ = layer;
  mask_ = std::move(mask);
  Changed();
}

void Volume::Changed() {
  // Values set before registration need no notice; the build that follows Add reads them.
  if (slot_ == kNoSlot) return;
  if (PhysicsSystem* physics = world().Find<PhysicsSystem>()) physics->Refresh(*this);
}

}  // namespace platform
