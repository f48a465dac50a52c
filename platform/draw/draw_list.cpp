#include "platform/draw/draw_list.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"
#include "platform/media/mesh_renderer.h"

namespace platform {
namespace {

constexpr float kShadowOpacity = 0.45f;
constexpr float kShadowFadeHeight = 6.0f;  // metres above the ground where a blob is gone

MeshInstance MakeInstance(const glm::mat4& m, glm::vec3 color, float glow) {
  MeshInstance inst;
  inst.model = m;
  const glm::vec3 a(m[0]), b(m[1]), c(m[2]);
  // The cofactor matrix is the inverse transpose times the determinant: it keeps normals
  // right under non-uniform scale and, unlike the inverse, stays finite at zero scale.
  const float sign = glm::dot(a, glm::cross(b, c)) < 0.0f ? -1.0f : 1.0f;
  inst.normal[0] = sign * glm::cross(b, c);
  inst.normal[1] = sign * glm::cross(c, a);
  inst.normal[2] = sign * glm::cross(a, b);
  inst.color = color;
  inst.glow = glow;
  return inst;
}

bool Mirrored(const glm::mat4& m) {
  return glm::dot(glm::vec3(m[0]), glm::cross(glm::vec3(m[1]), glm::vec3(m[2]))) < 0.0f;
}

void Push(DrawList& out, PrimitiveMesh mesh, const glm::mat4& m, glm::vec3 color,
          float glow = 0.0f) {
  out.group(mesh, MeshDetail::Fine, Mirrored(m)).push_back(MakeInstance(m, color, glow));
}

// Radius of the sphere around a unit mesh under `m`.
float BoundingRadius(const glm::mat4& m) {
  const glm::vec3 a(m[0]), b(m[1]), c(m[2]);
  return 0.5f * std::sqrt(glm::dot(a, a) + glm::dot(b, b) + glm::dot(c, c));
}

// The six planes of a view frustum (Gribb and Hartmann), normals pointing inwards.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& vp) {
  const glm::mat4 t = glm::transpose(vp);
  std::array<glm::vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (glm::vec4& plane : p) plane /= glm::length(glm::vec3(plane));
  return p;
}

bool Outside(const std::array<glm::vec4, 6>& planes, glm::vec3 c, float r) {
  for (const glm::vec4& p : planes) {
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return true;
  }
  return false;
}

// Below this radius-to-distance ratio (about 25 pixels of radius on a 960-pixel-high screen
// at 60 degrees) the coarse cut cannot be told from the fine one; below the tiny ratio (about
// 10 pixels) the tiny cut not from the coarse one.
constexpr float kCoarseBelow = 0.03f;
constexpr float kTinyBelow = 0.012f;

// Fog is worked out at the corners of triangles, which is exact inside the fog's ramp but not
// across its start or end; cells this short keep the difference to a few hundredths of fog.
constexpr float kPlaneCellMetres = 24.0f;

// The coarsest cut of a plane under `m` whose cells are no longer than kPlaneCellMetres.
MeshDetail PlaneDetail(const glm::mat4& m) {
  const float side = std::max(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[2])));
  for (MeshDetail d : {MeshDetail::Tiny, MeshDetail::Coarse}) {
    if (side <= kPlaneCellMetres * static_cast<float>(PlaneCells(d))) return d;
  }
  return MeshDetail::Fine;
}

// A capsule is a cylinder between two spheres whose radius is half the thinner diameter.
void PushCapsule(DrawList& out, const glm::mat4& placed, glm::vec3 size, glm::vec3 color,
                 float glow) {
  const float r = 0.5f * std::min(size.x, size.z);
  const float body = size.y - 2.0f * r;
  if (body <= 0.0f) {
    Push(out, PrimitiveMesh::Sphere, glm::scale(placed, size), color, glow);
    return;
  }
  Push(out, PrimitiveMesh::Cylinder, glm::scale(placed, {size.x, body, size.z}), color, glow);
  for (float end : {-1.0f, 1.0f}) {
    const glm::mat4 at = glm::translate(placed, {0.0f, end * 0.5f * body, 0.0f});
    Push(out, PrimitiveMesh::Sphere, glm::scale(at, {size.x, 2.0f * r, size.z}), color, glow);
  }
}

// World-space bounds of a unit mesh (extents 1) under `m`.
void Bounds(const glm::mat4& m, glm::vec3& lo, glm::vec3& hi) {
  const glm::vec3 c(m[3]);
  glm::vec3 e(0.0f);
  for (int axis = 0; axis < 3; ++axis) e += 0.5f * glm::abs(glm::vec3(m[axis]));
  lo = c - e;
  hi = c + e;
}

// The heading of a model in the ground plane: its x axis, flattened; world x when it points up.
glm::vec2 GroundAxis(const Object& group) {
  const glm::vec3 x = group.node().rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
  const glm::vec2 flat(x.x, x.z);
  const float len = glm::length(flat);
  return len > 1e-3f ? flat / len : glm::vec2(1.0f, 0.0f);
}

// Orders a group by depth key. The keys are sorted with their places rather than the instances
// themselves, which are large: the same comparisons, so the same order, and a fraction of the
// copying.
void SortByDepthKey(DrawList::Group& group, DrawList::SortScratch& scratch) {
  scratch.keys.clear();
  for (size_t i = 0; i < group.size(); ++i) {
    scratch.keys.emplace_back(group[i].depthKey, static_cast<uint32_t>(i));
  }
  std::sort(scratch.keys.begin(), scratch.keys.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  scratch.sorted.clear();
  for (const auto& [key, i] : scratch.keys) scratch.sorted.push_back(group[i]);
  std::copy(scratch.sorted.begin(), scratch.sorted.end(), group.begin());
}

}  // namespace

void DrawList::Clear() {
  for (auto& byDetail : meshes) {
    for (auto& byWinding : byDetail) {
      for (Group& g : byWinding) g.clear();
    }
  }
  shadows.clear();
}

size_t DrawList::instanceCount() const {
  size_t n = 0;
  for (const auto& byDetail : meshes) {
    for (const auto& byWinding : byDetail) {
      for (const Group& g : byWinding) n += g.size();
    }
  }
  return n;
}

int DrawList::groupCount() const {
  int n = 0;
  for (const auto& byDetail : meshes) {
    for (const auto& byWinding : byDetail) {
      for (const Group& g : byWinding) n += g.empty() ? 0 : 1;
    }
  }
  return n;
}

void PrepareForView(DrawList& list, const glm::mat4& viewProjection, glm::vec3 eye) {
  const auto planes = FrustumPlanes(viewProjection);
  for (size_t m = 0; m < list.meshes.size(); ++m) {
    const auto mesh = static_cast<PrimitiveMesh>(m);
    const bool round = mesh != PrimitiveMesh::Box && mesh != PrimitiveMesh::Plane;
    for (int w = 0; w < 2; ++w) {
      DrawList::Group& fine = list.group(mesh, MeshDetail::Fine, w == 1);
      DrawList::Group& coarse = list.group(mesh, MeshDetail::Coarse, w == 1);
      DrawList::Group& tiny = list.group(mesh, MeshDetail::Tiny, w == 1);
      const auto detailOf = [&](const MeshInstance& i, float r, float distance) {
        if (mesh == PrimitiveMesh::Plane) return PlaneDetail(i.model);
        if (!round || r >= kCoarseBelow * distance) return MeshDetail::Fine;
        return r < kTinyBelow * distance ? MeshDetail::Tiny : MeshDetail::Coarse;
      };
      std::erase_if(fine, [&](MeshInstance& i) {
        const glm::vec3 c(i.model[3]);
        const float r = BoundingRadius(i.model);
        if (Outside(planes, c, r)) return true;
        const float distance = glm::distance(c, eye);
        i.depthKey = distance + r;
        const MeshDetail detail = detailOf(i, r, distance);
        if (detail == MeshDetail::Fine) return false;
        (detail == MeshDetail::Tiny ? tiny : coarse).push_back(i);
        return true;
      });
      for (DrawList::Group* g : {&fine, &coarse, &tiny}) SortByDepthKey(*g, list.sortScratch);
    }
  }
}

std::array<MeshDetail, kMeshDetailCount> DrawOrder(PrimitiveMesh mesh) {
  if (mesh == PrimitiveMesh::Plane) return {MeshDetail::Tiny, MeshDetail::Coarse, MeshDetail::Fine};
  return {MeshDetail::Fine, MeshDetail::Coarse, MeshDetail::Tiny};
}

DrawListBuilder::Seen& DrawListBuilder::SeenOf(const Object& o) {
  const uint32_t slot = o.lifeId().index;
  if (slot >= seen_.size()) seen_.resize(slot + 1);
  return seen_[slot];
}

bool DrawListBuilder::TrackMoved(const Object& o) {
  Seen& s = SeenOf(o);
  const uint64_t stamp = o.node().changeStamp();
  if (s.id != o.lifeId()) {
    s = {o.lifeId(), stamp, false};  // first sight (or a new object at a reused address)
  } else if (s.stamp != stamp) {
    s.stamp = stamp;
    s.moved = true;
  }
  return s.moved;
}

const glm::mat4& DrawListBuilder::Placed(const Object& o, const MeshRenderer& r) {
  Seen& s = SeenOf(o);
  const uint64_t stamp = s.stamp;  // TrackMoved, just before, read it: a walk to the root
  if (s.placedStamp != stamp || s.offset != r.offset || s.rotation != r.rotation) {
    s.placed = o.node().worldMatrix() * glm::translate(glm::mat4(1.0f), r.offset) *
               glm::mat4_cast(QuatFromEulerDegrees(r.rotation));
    s.placedStamp = stamp;
    s.offset = r.offset;
    s.rotation = r.rotation;
  }
  return s.placed;
}

const Object* DrawListBuilder::ShadowGroup(const Object& o) {
  const Object* group = &o;
  for (const Node* p = o.node().parent(); p; p = p->parent()) {
    const Seen& s = SeenOf(p->object());
    const bool moved = s.id == p->object().lifeId() && s.moved;
    if (moved || TrackMoved(p->object())) group = &p->object();
  }
  return group;
}

void DrawListBuilder::Build(const World& world, DrawList& out) {
  out.Clear();
  surfaces_.clear();
  casters_.clear();
  for (const auto& owned : world.objects()) {
    const Object* o = owned.get();
    if (!o || !o->activeInHierarchy()) continue;
    const MeshRenderer* r = o->Get<MeshRenderer>();
    if (!r || !r->enabled()) continue;
    const bool selfMoved = TrackMoved(*o);
    const glm::mat4 placed = Placed(*o, *r);
    glm::vec3 size = r->size;
    switch (r->shape) {
      case Shape::Capsule:
        PushCapsule(out, placed, size, r->color, r->glow);
        break;
      case Shape::Plane:
        size.y = 1.0f;
        [[fallthrough]];
      default: {
        static constexpr PrimitiveMesh kMesh[] = {PrimitiveMesh::Box,    PrimitiveMesh::Cylinder,
                                                  PrimitiveMesh::Sphere, PrimitiveMesh::Box,
                                                  PrimitiveMesh::Cone,   PrimitiveMesh::Plane};
        Push(out, kMesh[static_cast<size_t>(r->shape)], glm::scale(placed, size), r->color,
             r->glow);
      }
    }
    const glm::mat4 placedMesh =
        glm::scale(placed, r->shape == Shape::Plane ? glm::vec3(size.x, 0.0f, size.z) : size);
    glm::vec3 lo, hi;
    Bounds(placedMesh, lo, hi);
    const Object* group = ShadowGroup(*o);
    if (selfMoved || group != o) {
      if (r->castShadow) casters_.push_back(MakeCaster(*group, placedMesh, lo.y));
    } else if (r->shape == Shape::Box || r->shape == Shape::Plane) {
      surfaces_.push_back({{lo.x, lo.z}, {hi.x, hi.z}, hi.y});
    }
  }
  BuildShadows(out);
}

DrawListBuilder::Caster DrawListBuilder::MakeCaster(const Object& group, const glm::mat4& m,
                                                    float bottom) {
  // The model's z axis in the ground plane is its x axis turned a quarter about +Y.
  const glm::vec2 u = GroundAxis(group), v(-u.y, u.x);
  const glm::vec3 axisU(u.x, 0.0f, u.y), axisV(v.x, 0.0f, v.y);
  const glm::vec3 c(m[3]);
  glm::vec2 half(0.0f);
  for (int k = 0; k < 3; ++k) {
    const glm::vec3 col(m[k]);
    half += 0.5f * glm::vec2(std::abs(glm::dot(col, axisU)), std::abs(glm::dot(col, axisV)));
  }
  const glm::vec2 at(glm::dot(c, axisU), glm::dot(c, axisV));
  return {&group, u, at - half, at + half, bottom};
}

void DrawListBuilder::BuildShadows(DrawList& out) {
  // One blob per model: merge the bounds of the casters that share a group.
  std::sort(casters_.begin(), casters_.end(),
            [](const Caster& a, const Caster& b) { return a.group < b.group; });
  for (size_t i = 0; i < casters_.size();) {
    glm::vec2 lo = casters_[i].uv0, hi = casters_[i].uv1;
    float bottom = casters_[i].bottom;
    size_t j = i + 1;
    for (; j < casters_.size() && casters_[j].group == casters_[i].group; ++j) {
      lo = glm::min(lo, casters_[j].uv0);
      hi = glm::max(hi, casters_[j].uv1);
      bottom = std::min(bottom, casters_[j].bottom);
    }
    const glm::vec2 u = casters_[i].axis, v(-u.y, u.x);
    i = j;
    const glm::vec2 mid = (lo + hi) * 0.5f;
    const glm::vec2 c = u * mid.x + v * mid.y;  // world x, z
    float ground = -1e30f;
    for (const Surface& s : surfaces_) {
      if (c.x >= s.min.x && c.x <= s.max.x && c.y >= s.min.y && c.y <= s.max.y &&
          s.top <= bottom + 0.05f) {
        ground = std::max(ground, s.top);
      }
    }
    if (ground < -1e29f) continue;  // nothing below to fall on
    const float fade = 1.0f - std::clamp((bottom - ground) / kShadowFadeHeight, 0.0f, 1.0f);
    if (fade <= 0.0f) continue;
    // A little wider than the model, so its soft edge shows around it.
    out.shadows.push_back({{c.x, ground, c.y}, 0.6f * (hi - lo) + 0.1f, kShadowOpacity * fade, u});
  }
}

}  // namespace platform
