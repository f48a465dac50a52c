/*
 * Describes the collision shape to the registry and keeps the world's PhysicsSystem told of its
 * life and changes. slot_ steers this: kNoSlot means unregistered, and the code here only reads
 * it. Attachment adds the volume, setters store their values and ask for a refresh through
 * Changed(), and destruction removes it.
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
  return platform::Describe<Volume>("Volume",
                                    "A collision shape; a trigger reports contacts without "
                                    "colliding; its layer and mask choose which contacts it reads.")
      .Field("shape", &Volume::shape_,
             "box (size), sphere (radius) or capsule (radius and height).")
      .Field("center", &Volume::center_, "Offset of the shape from the object, in its local units.")
      .Field("size", &Volume::size_,
             "A box's full extents in local units (the node's scale applies).")
      .Field("radius", &Volume::radius_, "A sphere's or capsule's radius in local units.")
      .Field("height", &Volume::height_,
             "A capsule's whole height along local Y, round ends included.")
      .Field("isTrigger", &Volume::isTrigger_,
             "true: reports contacts without colliding; false: solid to dynamic bodies.")
      .Field("layer", &Volume::layer_,
             "What this volume is, for the masks of the volumes it meets.")
      .Field("mask", &Volume::mask_,
             "The layers whose contacts it reads; a trigger pair needs one side to read.")
      .Op("SetTrigger", &Volume::SetTrigger);
}

Volume::~Volume() {
  // The system may go before the World's objects, so holding a slot does not replace the null test
  // below.
  if (slot_ == kNoSlot) return;
  if (PhysicsSystem* physics = world().Find<PhysicsSystem>()) physics->Remove(*this);
}

void Volume::OnAttached() {
  // With no system yet the volume stays unregistered; a PhysicsSystem made later takes in the
  // volumes already there.
  if (PhysicsSystem* physics = world().Find<PhysicsSystem>()) physics->Add(*this);
}

void Volume::OnFieldsSet() {
  PhysicsSystem* physics = world().Find<PhysicsSystem>();
  if (!physics) return;
  // Fields can be set while the volume is unregistered, so this path can add it, which Changed()
  // never does.
  if (slot_ == kNoSlot) {
    physics->Add(*this);
  } else {
    physics->Refresh(*this);
  }
}

void Volume::OnActivationChanged() {
  if (slot_ == kNoSlot) return;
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
  // height_ is left as it was: SetCapsule(0.5, 2) then SetSphere(1) still has height() return 2.
  shape_ = Shape::Sphere;
  radius_ = radius;
  Changed();
}

void Volume::SetCapsule(float radius, float height) {
  // The height includes both round ends: radius 0.5 and height 2 leave a straight middle of 2 - 2
  // * 0.5 = 1.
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
  // An unregistered volume has no entry to refresh; its new values wait in the fields until it is
  // built.
  if (slot_ == kNoSlot) return;
  if (PhysicsSystem* physics = world().Find<PhysicsSystem>()) physics->Refresh(*this);
}

}  // namespace platform
