#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/lifetime.h"
#include "platform/draw/primitive_mesh.h"

namespace platform {

class World;
class Object;
class MeshRenderer;

// One drawn primitive, laid out as the renderer's instance buffer expects it.
struct MeshInstance {
  glm::mat4 model;      // unit mesh to world
  glm::vec3 normal[3];  // columns of the normal matrix (the cofactors of the model's 3x3)
  glm::vec3 color;
  float glow = 0.0f;      // 0..1: how much of the colour shows unlit
  float depthKey = 0.0f;  // drawing order within a group; not read by the shader
};

// A soft dark ellipse on the ground under a moving model, turned with the model's heading.
struct ShadowBlob {
  glm::vec3 center;  // on the ground
  glm::vec2 radius;  // along the model's own x and z axes, metres
  float opacity;     // 0..1
  glm::vec2 axis;    // the model's x axis in the ground plane (world x, z), unit length
};

// What the 3D pass draws this frame: instances grouped by mesh, detail and winding (a mirrored
// model turns its triangles inside out), so each group is one instanced draw.
struct DrawList {
  using Group = std::vector<MeshInstance>;
  // [mesh][detail][winding: 0 as modelled, 1 mirrored]
  std::array<std::array<std::array<Group, 2>, kMeshDetailCount>, kPrimitiveMeshCount> meshes;
  std::vector<ShadowBlob> shadows;
  // Room for ordering a group by depth, kept between frames so that the ordering allocates
  // nothing once the groups have reached their size.
  struct SortScratch {
    std::vector<std::pair<float, uint32_t>> keys;
    Group sorted;
  } sortScratch;

  Group& group(PrimitiveMesh mesh, MeshDetail detail, bool mirrored) {
    return meshes[static_cast<size_t>(mesh)][static_cast<size_t>(detail)][mirrored ? 1 : 0];
  }
  void Clear();
  [[nodiscard]] size_t instanceCount() const;
  [[nodiscard]] int groupCount() const;  // non-empty mesh groups
};

// Fits a list built at fine detail to one view: drops instances outside the view frustum,
// moves round ones that cover few pixels to the coarse meshes and planes to the cut their size
// needs, and orders each group by the distance to its farthest point, so small near things go
// first and the big ground last, and the depth test spares the pixels of what lies behind.
void PrepareForView(DrawList& list, const glm::mat4& viewProjection, glm::vec3 eye);

// The order a mesh's detail groups are drawn in, to the same end: round ones nearest (fine)
// first, planes smallest first, so the ground is drawn after the roads and marks on it.
[[nodiscard]] std::array<MeshDetail, kMeshDetailCount> DrawOrder(PrimitiveMesh mesh);

// Fills a DrawList (at fine detail) from the World's active, enabled MeshRenderers. It remembers
// which objects have ever moved: those cast blob shadows (one per moving model, the topmost moving
// object of its tree) onto the highest still box or plane below them.
class DrawListBuilder {
 public:
  void Build(const World& world, DrawList& out);

 private:
  struct Seen {
    LifeId id;
    uint64_t stamp = 0;
    bool moved = false;
    // Where its mesh was placed, kept while neither its node (by the change stamp) nor the
    // renderer's offset and rotation change: most of a level stands still.
    uint64_t placedStamp = 0;
    glm::vec3 offset{0.0f}, rotation{0.0f};
    glm::mat4 placed{1.0f};
  };
  struct Surface {
    glm::vec2 min, max;  // xz
    float top;
  };
  // A shadow-casting mesh measured along its model's heading: u along the model's x axis, v
  // along its z axis, both in the ground plane.
  struct Caster {
    const Object* group;
    glm::vec2 axis;
    glm::vec2 uv0, uv1;
    float bottom;
  };
  static Caster MakeCaster(const Object& group, const glm::mat4& mesh, float bottom);
  Seen& SeenOf(const Object& o);
  bool TrackMoved(const Object& o);
  // The mesh's unit space to world (before its size); call after TrackMoved for the object.
  const glm::mat4& Placed(const Object& o, const MeshRenderer& r);
  [[nodiscard]] const Object* ShadowGroup(const Object& o);
  void BuildShadows(DrawList& out);

  // By the slot of each object's life id: a slot is reused by a new object, which the id's
  // generation tells apart, so this holds no more than the most things alive at once.
  std::vector<Seen> seen_;
  std::vector<Surface> surfaces_;
  std::vector<Caster> casters_;
};

}  // namespace platform
