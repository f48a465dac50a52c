#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace platform {

// The primitives models are built from, each centred on the origin of its own space:
// box: extents x, y, z; cylinder and capsule: diameter x/z, height y (a capsule's height
// includes its round ends); sphere: diameters; cone: base diameter x/z, base at -y/2, apex at
// +y/2; plane: x by z in the XZ plane facing +Y (y is ignored).
enum class Shape : int32_t { Box, Cylinder, Sphere, Capsule, Cone, Plane };

template <>
struct EnumTraits<Shape> {
  static const EnumDef& Def();
};

// "MeshRenderer": one coloured primitive drawn at its object. Models are trees of objects with
// one MeshRenderer each. Drawn only while its object is active in the hierarchy and it is
// enabled.
class MeshRenderer final : public Component {
 public:
  Shape shape = Shape::Box;
  glm::vec3 color{0.8f, 0.8f, 0.8f};  // RGB 0..1
  glm::vec3 size{1.0f};               // mesh dimensions in the object's local space
  glm::vec3 offset{0.0f};             // local
  glm::vec3 rotation{0.0f};           // local Euler angles, degrees
  bool castShadow = true;
  float glow = 0.0f;  // 0..1: how much of its colour shows unlit (lamps, lit windows)

  // Mesh space to the object's local space: offset, rotation, then size.
  [[nodiscard]] glm::mat4 LocalMatrix() const;
  // Mesh space to world space.
  [[nodiscard]] glm::mat4 WorldMatrix() const;

  static ClassDef Describe();
};

}  // namespace platform
