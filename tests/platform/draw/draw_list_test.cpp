/*
 * Checks how a World of mesh renderers becomes a DrawList: instances grouped by mesh, detail and
 * winding, inactive things left out, changes picked up from frame to frame, and blob shadows laid
 * under moving models. The scene tests share one path: fill a world, Build it into a list, then
 * read the list's groups or shadows. Two of them then hand the list to PrepareForView, which
 * culls, cuts and sorts it for one camera and so has to follow Build. The builder remembers
 * earlier builds, so the tests of changes and shadows keep one builder and one world across
 * several Build calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"
#include "platform/draw/draw_list.h"
#include "platform/media/mesh_renderer.h"

namespace platform {
namespace {

// The position is local to the parent, so it is a world position only when no parent is given. The
// size goes to the renderer and leaves the node's scale alone. The returned renderer lets a test
// disable it or reach its object.
MeshRenderer& AddMesh(World& world, const char* name, Shape shape, glm::vec3 at, glm::vec3 size,
                      Object* parent = nullptr) {
  Object& o = world.CreateObject(name, parent);
  o.node().SetLocalPosition(at);
  auto& r = o.Add<MeshRenderer>();
  r.shape = shape;
  r.size = size;
  return r;
}

// Sums over every detail and both windings, so the result does not depend on which cut or winding
// an instance was filed under.
size_t Count(const DrawList& list, PrimitiveMesh mesh) {
  size_t n = 0;
  for (const auto& byWinding : list.meshes[static_cast<size_t>(mesh)]) {
    for (const auto& g : byWinding) n += g.size();
  }
  return n;
}

TEST(DrawList, BatchesHundredsOfObjectsIntoOneGroupPerMesh) {
  World world;
  const Shape shapes[] = {Shape::Box, Shape::Cylinder, Shape::Sphere, Shape::Cone, Shape::Plane};
  // The index modulo 5 gives each shape 60 objects. Capsules are left out because each one makes
  // three instances, which would break the match of 300 objects to 300 instances.
  for (int i = 0; i < 300; ++i) {
    AddMesh(world, "Prop", shapes[i % 5], {static_cast<float>(i), 0, 0}, glm::vec3(1));
  }
  DrawListBuilder builder;
  DrawList list;
  builder.Build(world, list);
  EXPECT_EQ(list.instanceCount(), 300u);
  EXPECT_EQ(list.groupCount(), 5);
}

TEST(DrawList, CapsuleIsACylinderBetweenTwoSpheres) {
  World world;
  AddMesh(world, "Rider", Shape::Capsule, {0, 1, 0}, {0.5f, 2.0f, 0.5f});
  DrawListBuilder builder;
  DrawList list;
  builder.Build(world, list);
  ASSERT_EQ(Count(list, PrimitiveMesh::Cylinder), 1u);
  ASSERT_EQ(Count(list, PrimitiveMesh::Sphere), 2u);
  const glm::mat4& body = list.group(PrimitiveMesh::Cylinder, MeshDetail::Fine, false)[0].model;
  // The length of the second column is the scale along Y: a height of 2.0 less one sphere diameter
  // of 0.5 leaves 1.5.
  EXPECT_NEAR(glm::length(glm::vec3(body[1])), 1.5f, 1e-4) << "height less the two round ends";
  float top = -1e9f;
  for (const MeshInstance& s : list.group(PrimitiveMesh::Sphere, MeshDetail::Fine, false)) {
    // The centre's height plus half the Y scale is the top of a sphere. Taking the larger of the
    // two makes their order in the group irrelevant. The upper one is centred at 1 + 0.75 = 1.75
    // and adds 0.25, which gives 2.0.
    top = std::max(top, s.model[3].y + 0.5f * glm::length(glm::vec3(s.model[1])));
  }
  EXPECT_NEAR(top, 2.0f, 1e-4) << "the capsule's full height";
}

TEST(DrawList, SkipsInactiveObjectsAndDisabledRenderers) {
  World world;
  Object& group = world.CreateObject("Group");
  AddMesh(world, "Hidden", Shape::Box, {}, glm::vec3(1), &group);
  // Only the parent is switched off, so the child has to be skipped because of its ancestor. The
  // next mesh covers the other way out: an active object whose renderer alone is disabled.
  group.SetActive(false);
  AddMesh(world, "Off", Shape::Box, {}, glm::vec3(1)).SetEnabled(false);
  AddMesh(world, "Shown", Shape::Sphere, {}, glm::vec3(1));
  DrawListBuilder builder;
  DrawList list;
  builder.Build(world, list);
  EXPECT_EQ(list.instanceCount(), 1u);
  EXPECT_EQ(Count(list, PrimitiveMesh::Sphere), 1u);
}

TEST(DrawList, MirroredObjectsDrawWithTheOtherWinding) {
  World world;
  Object& mirrored = world.CreateObject("Mirrored");
  // A negative scale on one axis flips the handedness of the world matrix. The door has no
  // mirroring of its own and inherits it from this parent.
  mirrored.node().SetLocalScale({-1, 1, 1});
  AddMesh(world, "Door", Shape::Box, {}, glm::vec3(1), &mirrored);
  AddMesh(world, "Plain", Shape::Box, {}, glm::vec3(1));
  DrawListBuilder builder;
  DrawList list;
  builder.Build(world, list);
  EXPECT_EQ(list.group(PrimitiveMesh::Box, MeshDetail::Fine, false).size(), 1u);
  ASSERT_EQ(list.group(PrimitiveMesh::Box, MeshDetail::Fine, true).size(), 1u);
  // Normals of the mirrored box still point out of it.
  const MeshInstance& m = list.group(PrimitiveMesh::Box, MeshDetail::Fine, true)[0];
  // The box's local +X normal must come out pointing to -X in the world. Only the sign is tested,
  // so the normal matrix need not keep unit length.
  const glm::vec3 n = glm::mat3(m.normal[0], m.normal[1], m.normal[2]) * glm::vec3(1, 0, 0);
  EXPECT_LT(n.x, 0.0f);
}

TEST(DrawList, ZeroScaleStaysFinite) {
  World world;
  // A size of zero leaves the model matrix without an inverse, and normals worked out by dividing
  // by its zero determinant would be NaN.
  AddMesh(world, "Popped", Shape::Sphere, {}, glm::vec3(0));
  DrawListBuilder builder;
  DrawList list;
  builder.Build(world, list);
  const MeshInstance& m = list.group(PrimitiveMesh::Sphere, MeshDetail::Fine, false)[0];
  for (const glm::vec3& c : m.normal) EXPECT_FALSE(glm::any(glm::isnan(c)));
}

// A frame reuses what it worked out for things that did not move: each change after the first
// build must still show in the next, whether it is the object's, its parent's or its renderer's.
TEST(DrawList, EveryChangeAfterAFrameShowsInTheNext) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. Each is handed all
    // three targets and changes one of them.
    void (*change)(Object& parent, Object& child, MeshRenderer& r);
  };
  const Case cases[] = {
      {"the object moves",
       [](Object&, Object& c, MeshRenderer&) {
         c.node().SetLocalPosition({0, 3, 0});
       }},
      {"its parent turns",
       [](Object& p, Object&, MeshRenderer&) {
         p.node().SetLocalEulerAngles({0, 90, 0});
       }},
      {"its parent moves, is read, and moves again",
       [](Object& p, Object&, MeshRenderer&) {
         // Reading the matrix between the two moves brings the node's world matrix up to date. A
         // builder that relied on a mark cleared by that read would miss the second move.
         p.node().SetLocalPosition({5, 1, 0});
         (void)p.node().worldMatrix();
         p.node().SetLocalPosition({5, 2, 0});
       }},
      {"its renderer's offset changes",
       [](Object&, Object&, MeshRenderer& r) {
         r.offset = {0, 0, 2};
       }},
      {"its renderer's rotation changes",
       [](Object&, Object&, MeshRenderer& r) {
         r.rotation = {0, 0, 90};
       }},
      {"its renderer's size changes", [](Object&, Object&, MeshRenderer& r) { r.size.x = 4; }},
  };
  for (const Case& c : cases) {
    // A new world and builder for each case keep one change from hiding behind another.
    World world;
    Object& parent = world.CreateObject("Parent");
    parent.node().SetLocalPosition({5, 0, 0});
    MeshRenderer& r = AddMesh(world, "Child", Shape::Box, {1, 0, 0}, {2, 1, 1}, &parent);
    Object& child = r.object();
    DrawListBuilder builder;
    DrawList list;
    builder.Build(world, list);
    builder.Build(world, list);  // a frame with nothing changed
    c.change(parent, child, r);
    builder.Build(world, list);
    // The expected matrix is asked of the renderer after the change, so it is worked out apart
    // from what the builder kept.
    const glm::mat4 expected = r.WorldMatrix();
    const auto& boxes = list.group(PrimitiveMesh::Box, MeshDetail::Fine, false);
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    for (int k = 0; k < 4; ++k) {
      // Three rows are enough: the bottom row of an affine matrix is fixed at 0, 0, 0, 1.
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(boxes[0].model[k][i], expected[k][i], 1e-5f) << c.what;
    }
  }
}

// Looking down -Z from the origin: what is behind goes, far round things get the coarse cut and
// farther ones the tiny cut, near ones and boxes keep the fine one, and each group is nearest
// first.
TEST(DrawList, PreparedForAViewCullsAndCoarsensFarRoundThings) {
  World world;
  AddMesh(world, "Behind", Shape::Sphere, {0, 0, 20}, glm::vec3(1));
  AddMesh(world, "NearBall", Shape::Sphere, {0, 0, -5}, glm::vec3(1));
  AddMesh(world, "MidBall", Shape::Sphere, {0, 0, -40}, glm::vec3(1));
  AddMesh(world, "FarBall", Shape::Sphere, {0, 0, -80}, glm::vec3(1));
  AddMesh(world, "FarBox", Shape::Box, {0, 0, -80}, glm::vec3(1));
  AddMesh(world, "NearBox", Shape::Box, {0, 0, -10}, glm::vec3(1));
  DrawListBuilder builder;
  DrawList list;
  builder.Build(world, list);
  // The camera sits at the origin looking down -Z, so its view matrix is the identity and the
  // projection alone serves as view-projection.
  const glm::mat4 vp = glm::perspective(glm::radians(60.0f), 0.5625f, 0.1f, 400.0f);
  PrepareForView(list, vp, glm::vec3(0));
  EXPECT_EQ(list.instanceCount(), 5u) << "the sphere behind the camera is culled";
  // Indexed by the value of MeshDetail, so the enum has to run from the finest cut to the tiniest.
  const float expectedZ[] = {-5.0f, -40.0f, -80.0f};
  for (int d = 0; d < kMeshDetailCount; ++d) {
    const auto& spheres = list.group(PrimitiveMesh::Sphere, static_cast<MeshDetail>(d), false);
    ASSERT_EQ(spheres.size(), 1u) << d;
    EXPECT_EQ(spheres[0].model[3].z, expectedZ[d]) << d;
  }
  const auto& boxes = list.group(PrimitiveMesh::Box, MeshDetail::Fine, false);
  ASSERT_EQ(boxes.size(), 2u);
  // The far box was added first, so this order can only come from sorting.
  EXPECT_EQ(boxes[0].model[3].z, -10.0f) << "nearest first";
}

// Planes are cut by their size, whatever their distance, and drawn smallest first: the marks,
// then the road, then the ground they lie on.
TEST(DrawList, PlanesAreCutByTheirSizeAndTheGroundIsDrawnLast) {
  World world;
  AddMesh(world, "Ground", Shape::Plane, {0, 0, -100}, {520, 1, 520});
  AddMesh(world, "Road", Shape::Plane, {0, 0.01f, -40}, {8, 1, 60});
  AddMesh(world, "Mark", Shape::Plane, {0, 0.02f, -150}, {0.3f, 1, 3});
  DrawListBuilder builder;
  DrawList list;
  builder.Build(world, list);
  const glm::mat4 view = glm::lookAt(glm::vec3(0, 6, 0), glm::vec3(0, 0, -20), glm::vec3(0, 1, 0));
  const glm::mat4 vp = glm::perspective(glm::radians(60.0f), 0.5625f, 0.1f, 400.0f) * view;
  PrepareForView(list, vp, glm::vec3(0, 6, 0));
  // Each plane has its own z, so the z values collected in drawing order tell which plane came
  // when.
  std::vector<float> drawnZ;
  for (MeshDetail d : DrawOrder(PrimitiveMesh::Plane)) {
    for (const MeshInstance& i : list.group(PrimitiveMesh::Plane, d, false)) {
      // The longer side divided by the cell count must stay within 24 units. The 520-unit ground
      // therefore needs at least 22 cells along a side, the 60-unit road at least 3, and the
      // 3-unit mark just one.
      EXPECT_LE(std::max(glm::length(glm::vec3(i.model[0])), glm::length(glm::vec3(i.model[2]))) /
                    static_cast<float>(PlaneCells(d)),
                24.0f)
          << "cells of a plane at z " << i.model[3].z;
      drawnZ.push_back(i.model[3].z);
    }
  }
  EXPECT_THAT(drawnZ, ::testing::ElementsAre(-150.0f, -40.0f, -100.0f));
}

// Every triangle of every cut encloses area and turns its front outwards (counter-clockwise
// seen from outside), so back-face culling never drops a visible face.
TEST(DrawList, PrimitiveMeshesHaveNoEmptyOrInwardTriangles) {
  for (int m = 0; m < kPrimitiveMeshCount; ++m) {
    for (int d = 0; d < kMeshDetailCount; ++d) {
      const MeshData data =
          BuildPrimitive(static_cast<PrimitiveMesh>(m), static_cast<MeshDetail>(d));
      ASSERT_FALSE(data.indices.empty());
      for (size_t t = 0; t + 2 < data.indices.size(); t += 3) {
        const glm::vec3 a = data.vertices[data.indices[t]].position;
        const glm::vec3 b = data.vertices[data.indices[t + 1]].position;
        const glm::vec3 c = data.vertices[data.indices[t + 2]].position;
        // The cross product's length is twice the triangle's area and its direction is the front
        // of a counter-clockwise triangle, so one vector serves both checks below.
        const glm::vec3 facing = glm::cross(b - a, c - a);
        // A plane lies through the centre and faces up.
        const glm::vec3 out =
            m == static_cast<int>(PrimitiveMesh::Plane) ? glm::vec3(0, 1, 0) : (a + b + c) / 3.0f;
        EXPECT_GT(glm::length(facing), 1e-6f) << "mesh " << m << " detail " << d << " at " << t;
        // Apart from the plane, the triangle's centroid stands in for the outward direction. That
        // holds for convex meshes centred on the origin, so a hollow or off-centre primitive would
        // need another reference.
        EXPECT_GT(glm::dot(facing, out), 0.0f) << "mesh " << m << " detail " << d << " at " << t;
      }
    }
  }
}

// A moving model (a vehicle of three boxes) casts one blob on the highest still surface under
// it; still things cast none.
TEST(DrawList, OneShadowPerMovingModelOnTheSurfaceBelow) {
  World world;
  AddMesh(world, "Ground", Shape::Plane, {0, 0, 0}, {50, 1, 50});
  AddMesh(world, "Step", Shape::Box, {0, 0.5f, -10}, {4, 1, 4});
  AddMesh(world, "Tree", Shape::Cone, {5, 1, 0}, {1, 2, 1});
  Object& vehicle = world.CreateObject("Vehicle");
  for (int i = 0; i < 3; ++i) {
    AddMesh(world, "Part", Shape::Box, {0, 0.5f + static_cast<float>(i), 0}, {1, 1, 2}, &vehicle);
  }
  DrawListBuilder builder;
  DrawList list;
  builder.Build(world, list);
  EXPECT_TRUE(list.shadows.empty()) << "nothing has moved yet";

  // A tenth of a unit since the last build is enough to count as moving. The three parts share one
  // moving parent and so give one blob.
  vehicle.node().SetPosition({0, 0, 0.1f});
  builder.Build(world, list);
  ASSERT_EQ(list.shadows.size(), 1u);
  EXPECT_NEAR(list.shadows[0].center.y, 0.0f, 1e-4);
  EXPECT_GT(list.shadows[0].opacity, 0.3f);

  // The step is 1 high and centred at 0.5, so its top is at 1.0. The ground at 0 also lies below
  // here, and the higher surface has to win.
  vehicle.node().SetPosition({0, 1.0f, -10});  // on top of the step
  builder.Build(world, list);
  ASSERT_EQ(list.shadows.size(), 1u);
  EXPECT_NEAR(list.shadows[0].center.y, 1.0f, 1e-4);

  vehicle.node().SetPosition({0, 1.0f, -10});  // stopped: it keeps its shadow
  builder.Build(world, list);
  EXPECT_EQ(list.shadows.size(), 1u);

  // The ground is 50 wide and ends at x = 25, far short of 100.
  vehicle.node().SetPosition({100, 0, 0});  // off the ground: nothing to fall on
  builder.Build(world, list);
  EXPECT_TRUE(list.shadows.empty());
}

// A model turned 45 degrees keeps a blob of its own footprint, turned with it, not one around
// the wider square that holds it.
TEST(DrawList, ShadowFollowsTheModelsHeading) {
  World world;
  AddMesh(world, "Ground", Shape::Plane, {}, {50, 1, 50});
  Object& truck = world.CreateObject("Truck");
  AddMesh(world, "Body", Shape::Box, {0, 1, 0}, {2, 1, 6}, &truck);
  DrawListBuilder builder;
  DrawList list;
  builder.Build(world, list);
  // Turning in place, without any change of position, must also mark the model as moving.
  truck.node().SetEulerAngles({0, 45, 0});
  builder.Build(world, list);
  ASSERT_EQ(list.shadows.size(), 1u);
  const ShadowBlob& b = list.shadows[0];
  // Each radius is 0.6 of the side plus 0.1: 1.3 across and 3.7 along. The square around the
  // turned body would be about 5.66 wide and give 3.49 both ways.
  EXPECT_NEAR(b.radius.x, 0.6f * 2 + 0.1f, 1e-3);
  EXPECT_NEAR(b.radius.y, 0.6f * 6 + 0.1f, 1e-3);
  // The sine and cosine of 45 degrees are both about 0.707, and the absolute value accepts an axis
  // pointing either way.
  EXPECT_NEAR(std::abs(b.axis.x), std::sqrt(0.5f), 1e-3);
  EXPECT_NEAR(glm::length(glm::vec2(b.center.x, b.center.z)), 0.0f, 1e-3);
}

TEST(DrawList, ShadowFadesWithHeight) {
  World world;
  AddMesh(world, "Ground", Shape::Plane, {}, {50, 1, 50});
  Object& parcel = world.CreateObject("Parcel");
  AddMesh(world, "Box", Shape::Box, {}, glm::vec3(1), &parcel);
  DrawListBuilder builder;
  DrawList list;
  builder.Build(world, list);
  // Starting from 1 means that even the parcel resting on the ground, at y = 0.5, must cast less
  // than a fully opaque blob.
  float previous = 1.0f;
  for (float y : {0.5f, 2.0f, 4.0f}) {
    parcel.node().SetPosition({0, y, 0});
    builder.Build(world, list);
    ASSERT_EQ(list.shadows.size(), 1u);
    EXPECT_LT(list.shadows[0].opacity, previous);
    previous = list.shadows[0].opacity;
  }
  // High enough up, the blob is dropped from the list instead of being kept with no opacity.
  parcel.node().SetPosition({0, 20, 0});
  builder.Build(world, list);
  EXPECT_TRUE(list.shadows.empty());
}

}  // namespace
}  // namespace platform
