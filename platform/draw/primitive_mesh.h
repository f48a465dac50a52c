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

// How finely primitives are cut. Round ones: fine near the camera, coarse where they cover few
// pixels, tiny where they cover very few. Planes: into a grid of PlaneCells a side, fine for the
// largest, so that fog, worked out at the corners, stays smooth across them. Boxes: the same at
// all.
enum class MeshDetail : int32_t { Fine, Coarse, Tiny };
inline constexpr int kMeshDetailCount = 3;

// Cells along each side of the plane mesh at `detail`: 32, 8, 1.
[[nodiscard]] int PlaneCells(MeshDetail detail);

// The unit mesh of a primitive: centred on the origin, extents 1 on each used axis.
[[nodiscard]] MeshData BuildPrimitive(PrimitiveMesh mesh, MeshDetail detail = MeshDetail::Fine);

}  // namespace platform
