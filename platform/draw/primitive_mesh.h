#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

// The meshes the renderer keeps on the GPU, one per primitive of unit size (see Shape). A
// capsule is drawn as a cylinder and two spheres, so it has no mesh of its own.
enum class PrimitiveMesh : int32_t { Box, Cylinder, Sphere, Cone, Plane };
inline constexpr int kPrimitiveMeshCount = 5;

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;  // triangles, counter-clockwise seen from outside
};

// How finely round primitives are cut: fine near the camera, coarse where they cover few
// pixels, tiny where they cover very few (boxes and planes are the same at all).
enum class MeshDetail : int32_t { Fine, Coarse, Tiny };
inline constexpr int kMeshDetailCount = 3;

// The unit mesh of a primitive: centred on the origin, extents 1 on each used axis.
[[nodiscard]] MeshData BuildPrimitive(PrimitiveMesh mesh, MeshDetail detail = MeshDetail::Fine);

}  // namespace platform
