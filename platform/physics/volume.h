#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/physics/collision_layer.h"

namespace platform {

// A collision shape of its scene object (scene type "Volume"). It sits at the object's node:
// world position and rotation, the node's world scale applied to its size, plus `center`, an
// offset in the node's local space. A trigger volume reports contact begin and end to the
// behaviours of both objects of every overlapping pair it is part of; a solid volume only
// collides with dynamic rigid bodies. Owned by its object; it joins the world's PhysicsSystem
// when attached and leaves it when destroyed. Changes take effect from the next physics step.
class Volume : public Component {
 public:
  enum class Shape { Box, Sphere, Capsule };

  ~Volume() override;
  static ClassDef Describe();

  void OnAttached() override;
  void OnFieldsSet() override;
  void OnActivationChanged() override;
  // Sizes and masses that no body can have (checked when the content loads).
  void Validate(std::vector<std::string>& problems) const override;

  [[nodiscard]] Shape shape() const { return shape_; }
  [[nodiscard]] glm::vec3 center() const { return center_; }
  [[nodiscard]] glm::vec3 size() const { return size_; }  // box: full extents, in node units
  [[nodiscard]] float radius() const { return radius_; }  // sphere and capsule
  [[nodiscard]] float height() const { return height_; }  // capsule: total, along local Y
  [[nodiscard]] bool isTrigger() const { return isTrigger_; }
  [[nodiscard]] CollisionLayer layer() const { return layer_; }
  // The layers whose contacts this volume reads; every layer unless set.
  [[nodiscard]] const std::vector<CollisionLayer>& mask() const { return mask_; }

  void SetTrigger(bool trigger);
  void SetCenter(glm::vec3 center);
  void SetBox(glm::vec3 size);
  void SetSphere(float radius);
  void SetCapsule(float radius, float height);
  void SetLayer(CollisionLayer layer, std::vector<CollisionLayer> mask);

 private:
  friend class PhysicsSystem;
  static constexpr uint32_t kNoSlot = std::numeric_limits<uint32_t>::max();
  void Changed();

  Shape shape_ = Shape::Box;
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  bool isTrigger_ = false;
  CollisionLayer layer_ = CollisionLayer::Default;
  std::vector<CollisionLayer> mask_ = AllCollisionLayers();
  uint32_t slot_ = kNoSlot;  // entry in the PhysicsSystem while registered
};

template <>
struct EnumTraits<Volume::Shape> {
  static const EnumDef& Def();  // "box", "sphere", "capsule"
};

}  // namespace platform
