#include "platform/draw/primitive_mesh.h"

#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace platform {
namespace {

// Segments around the axis and rings from pole to pole: round enough at phone sizes near the
// camera, and few vertices far away, where a software renderer would spend its time on them.
struct Cut {
  int segments;
  int rings;
};
constexpr Cut kCuts[] = {{24, 12}, {10, 5}, {8, 4}};
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

void Quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
  const auto base = static_cast<uint16_t>(m.vertices.size());
  for (glm::vec3 p : {a, b, c, d}) m.vertices.push_back({p, n});
  for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(base + i));
}

MeshData Box() {
  MeshData m;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float s : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = s;
      // Two axes spanning the face, ordered so the winding faces outward.
      glm::vec3 u(0.0f), v(0.0f);
      u[(axis + 1) % 3] = 1.0f;
      v[(axis + 2) % 3] = 1.0f;
      if (s < 0) std::swap(u, v);
      const glm::vec3 c = n * h;
      Quad(m, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
    }
  }
  return m;
}

glm::vec3 Around(const Cut& cut, int i, float radius, float y) {
  const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(cut.segments);
  return {radius * std::cos(a), y, -radius * std::sin(a)};
}

// A flat disc at height y facing up (+1) or down (-1).
void Cap(MeshData& m, const Cut& cut, float y, float facing) {
  const auto centre = static_cast<uint16_t>(m.vertices.size());
  const glm::vec3 n(0.0f, facing, 0.0f);
  m.vertices.push_back({{0.0f, y, 0.0f}, n});
  for (int i = 0; i < cut.segments; ++i) m.vertices.push_back({Around(cut, i, 0.5f, y), n});
  for (int i = 0; i < cut.segments; ++i) {
    const auto a = static_cast<uint16_t>(centre + 1 + i);
    const auto b = static_cast<uint16_t>(centre + 1 + (i + 1) % cut.segments);
    if (facing > 0) {
      m.indices.insert(m.indices.end(), {centre, a, b});
    } else {
      m.indices.insert(m.indices.end(), {centre, b, a});
    }
  }
}

// The side of a cylinder or cone: radii at the bottom and top, smooth normals.
void Side(MeshData& m, const Cut& cut, float bottomRadius, float topRadius) {
  const auto base = static_cast<uint16_t>(m.vertices.size());
  const float slope = (bottomRadius - topRadius);  // height is 1
  for (int i = 0; i <= cut.segments; ++i) {
    const glm::vec3 radial = Around(cut, i, 1.0f, 0.0f);
    const glm::vec3 n = glm::normalize(glm::vec3(radial.x, slope, radial.z));
    m.vertices.push_back({Around(cut, i, bottomRadius, -0.5f), n});
    m.vertices.push_back({Around(cut, i, topRadius, 0.5f), n});
  }
  for (int i = 0; i < cut.segments; ++i) {
    const auto b0 = static_cast<uint16_t>(base + 2 * i), t0 = static_cast<uint16_t>(b0 + 1);
    const auto b1 = static_cast<uint16_t>(b0 + 2), t1 = static_cast<uint16_t>(b0 + 3);
    // A cone's apex is one point: the triangle with two corners there has no area.
    m.indices.insert(m.indices.end(), {b0, b1, t1});
    if (topRadius > 0.0f) m.indices.insert(m.indices.end(), {b0, t1, t0});
  }
}

MeshData Cylinder(const Cut& cut) {
  MeshData m;
  Side(m, cut, 0.5f, 0.5f);
  Cap(m, cut, 0.5f, 1.0f);
  Cap(m, cut, -0.5f, -1.0f);
  return m;
}

MeshData Cone(const Cut& cut) {
  MeshData m;
  Side(m, cut, 0.5f, 0.0f);
  Cap(m, cut, -0.5f, -1.0f);
  return m;
}

MeshData Sphere(const Cut& cut) {
  MeshData m;
  for (int r = 0; r <= cut.rings; ++r) {
    const float polar = std::numbers::pi_v<float> * static_cast<float>(r) / cut.rings;
    for (int i = 0; i <= cut.segments; ++i) {
      const glm::vec3 radial = Around(cut, i, 1.0f, 0.0f);
      const glm::vec3 n(radial.x * std::sin(polar), std::cos(polar), radial.z * std::sin(polar));
      m.vertices.push_back({n * 0.5f, n});
    }
  }
  const int row = cut.segments + 1;
  for (int r = 0; r < cut.rings; ++r) {
    for (int i = 0; i < cut.segments; ++i) {
      const auto a = static_cast<uint16_t>(r * row + i), b = static_cast<uint16_t>(a + 1);
      const auto c = static_cast<uint16_t>(a + row), d = static_cast<uint16_t>(c + 1);
      // The triangles with two corners on a pole have no area.
      if (r != cut.rings - 1) m.indices.insert(m.indices.end(), {a, c, d});
      if (r != 0) m.indices.insert(m.indices.end(), {a, d, b});
    }
  }
  return m;
}

MeshData Plane(int cells) {
  MeshData m;
  const glm::vec3 n(0.0f, 1.0f, 0.0f);
  const auto at = [cells](int i) {
    return static_cast<float>(i) / static_cast<float>(cells) - 0.5f;
  };
  for (int row = 0; row <= cells; ++row) {
    for (int i = 0; i <= cells; ++i) m.vertices.push_back({{at(i), 0.0f, at(row)}, n});
  }
  const int stride = cells + 1;
  for (int row = 0; row < cells; ++row) {
    for (int i = 0; i < cells; ++i) {
      // a b on the far (-z) edge of the cell, c d on the near one: counter-clockwise from above.
      const auto a = static_cast<uint16_t>(row * stride + i), b = static_cast<uint16_t>(a + 1);
      const auto c = static_cast<uint16_t>(a + stride), d = static_cast<uint16_t>(c + 1);
      m.indices.insert(m.indices.end(), {c, d, b, c, b, a});
    }
  }
  return m;
}

}  // namespace

int PlaneCells(MeshDetail detail) {
  constexpr int kCells[] = {32, 8, 1};
  return kCells[static_cast<size_t>(detail)];
}

MeshData BuildPrimitive(PrimitiveMesh mesh, MeshDetail detail) {
  const Cut& cut = kCuts[static_cast<size_t>(detail)];
  switch (mesh) {
    case PrimitiveMesh::Box:
      return Box();
    case PrimitiveMesh::Cylinder:
      return Cylinder(cut);
    case PrimitiveMesh::Sphere:
      return Sphere(cut);
    case PrimitiveMesh::Cone:
      return Cone(cut);
    case PrimitiveMesh::Plane:
      return Plane(PlaneCells(detail));
  }
  return {};
}

}  // namespace platform
