/*
 * Describes a coloured primitive to the registry and computes where its mesh lands in the world.
 */
#include "platform/media/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/node.h"

namespace platform {

const EnumDef& EnumTraits<Shape>::Def() {
  // The numbers must follow the order of Shape.
  static const EnumDef def{
      "shape",
      {{"box", 0}, {"cylinder", 1}, {"sphere", 2}, {"capsule", 3}, {"cone", 4}, {"plane", 5}}};
  return def;
}

ClassDef MeshRenderer::Describe() {
  return platform::Describe<MeshRenderer>("MeshRenderer")
      .Field("shape", &MeshRenderer::shape)
      .Field("color", &MeshRenderer::color)
      .Field("size", &MeshRenderer::size)
      .Field("offset", &MeshRenderer::offset)
      .Field("rotation", &MeshRenderer::rotation)
      .Field("castShadow", &MeshRenderer::castShadow);
}

// Read right to left: size acts along the mesh's own axes, before rotation. Unrotated, x 0.5 with
// size 2 and offset 3 lands at 4.
glm::mat4 MeshRenderer::LocalMatrix() const {
  return glm::translate(glm::mat4(1.0f), offset) * glm::mat4_cast(QuatFromEulerDegrees(rotation)) *
         glm::scale(glm::mat4(1.0f), size);
}

glm::mat4 MeshRenderer::WorldMatrix() const {
  return node().worldMatrix() * LocalMatrix();
}

}  // namespace platform
