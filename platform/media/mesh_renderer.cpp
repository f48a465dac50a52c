/*
 * Describes the fields of a drawn primitive, gives the shapes their scene names, and builds the
 * matrices that place a unit mesh. WorldMatrix puts the object's own transform on top of
 * LocalMatrix.
 */
#include "platform/media/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/node.h"

namespace platform {

const EnumDef& EnumTraits<Shape>::Def() {
  // Built once, on the first call, so the returned reference stays valid afterwards.
  static const EnumDef def{
      "shape",
      {{"box", 0}, {"cylinder", 1}, {"sphere", 2}, {"capsule", 3}, {"cone", 4}, {"plane", 5}}};
  return def;
}

ClassDef MeshRenderer::Describe() {
  return platform::Describe<MeshRenderer>(
             "MeshRenderer",
             "Draws a primitive shape (box, cylinder, sphere, capsule, cone, plane).")
      .Field("shape", &MeshRenderer::shape,
             "The primitive drawn, centred on the offset (see size).")
      .Field("color", &MeshRenderer::color, "RGB 0..1.")
      .Field("size", &MeshRenderer::size,
             "Dimensions in local units: box extents; diameter x/z, height y; a plane ignores y.")
      .Field("offset", &MeshRenderer::offset,
             "Where the shape sits from the object's origin, local.")
      .Field("rotation", &MeshRenderer::rotation,
             "Local Euler angles in degrees, turned about its offset.")
      .Field("castShadow", &MeshRenderer::castShadow,
             "Whether it adds to its moving model's blob shadow; still objects cast none.")
      .Field("glow", &MeshRenderer::glow,
             "0..1: how much of its colour shows whatever the light (lamps, lit windows).");
}

glm::mat4 MeshRenderer::LocalMatrix() const {
  // Applied right to left: scale, turn, move. Scaling first keeps size along the shape's own axes.
  // A box of size (2, 1, 1) turned 90 degrees about y with offset (0, 3, 0) ends with its long
  // side along z, centred at height 3.
  return glm::translate(glm::mat4(1.0f), offset) * glm::mat4_cast(QuatFromEulerDegrees(rotation)) *
         glm::scale(glm::mat4(1.0f), size);
}

glm::mat4 MeshRenderer::WorldMatrix() const {
  return node().worldMatrix() * LocalMatrix();
}

}  // namespace platform
