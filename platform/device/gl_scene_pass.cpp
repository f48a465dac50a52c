#include "platform/device/gl_scene_pass.h"

#include <cstddef>
#include <cstring>
#include <tuple>

#include "platform/device/gl.h"
#include "platform/device/gl_frame_block.h"
#include "platform/device/gl_program.h"
#include "platform/device/gl_stream.h"

namespace platform {
namespace {

// Fragment shaders here run at high precision: Mesa's software renderer converts half floats
// at a cost, and a half float overflows on squared world distances.
//
// Lit and fogged per vertex: faces of boxes are flat anyway and rounder shapes are finely
// enough cut, and it leaves the software rasteriser nothing to work out per pixel. Fog by view
// depth interpolates exactly inside its ramp but not across its start or end, so planes, which
// levels make hundreds of metres long, are cut into a grid of short cells (PrepareForView).
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec3 iColor;
layout(location = 10) in float iGlow;
out vec3 vColor;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
  float diffuse = max(dot(n, uToLight), 0.0);
  float skyLight = 0.5 + 0.5 * n.y;  // faces turned from the sun still read
  vec3 lit = iColor * (uAmbient * (0.75 + 0.25 * skyLight) + uLightColor * diffuse * 0.75);
  lit = mix(lit, iColor, iGlow);
  float fog = clamp(-(uView * world).z * uFogScale.x + uFogScale.y, 0.0, 1.0);
  vColor = mix(lit, uFogColor, fog);
  gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor, 1.0);
}
)";

// Drawn after the opaque meshes at the far plane, so only the pixels they leave are shaded, and
// only above the horizon: below it the clear colour (the horizon's) stands for the sky.
// The gradient is complete 20 degrees above the horizon: a game camera looks down at the road,
// so only the lowest part of the sky is ever on screen.
const char* const kSkyVertex = R"(#version 300 es
out vec3 vDirection;
void main() {
  vec2 p = vec2(float(gl_VertexID & 1) * 2.0 - 1.0, (gl_VertexID & 2) != 0 ? 1.0 : uBottom);
  vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
  // Scaled by w, the same at every corner, so it stays linear across the screen and near unit
  // length.
  vDirection = far.xyz - uCamera * far.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 vDirection;
out vec4 fragColor;
void main() {
  float t = clamp(3.0 * vDirection.y * inversesqrt(dot(vDirection, vDirection)), 0.0, 1.0);
  fragColor = vec4(mix(uHorizon, uTop, t * (2.0 - t)), 1.0);
}
)";

const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 iCenter;
layout(location = 1) in vec2 iRadius;
layout(location = 2) in float iOpacity;
layout(location = 3) in vec2 iAxis;
out vec2 vCorner;
out float vOpacity;
out vec3 vWorld;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  vec2 along = iAxis * (corner.x * iRadius.x) + vec2(-iAxis.y, iAxis.x) * (corner.y * iRadius.y);
  vec3 world = iCenter + vec3(along.x, 0.0, along.y);
  vCorner = corner;
  vOpacity = iOpacity;
  vWorld = world;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kShadowFragment = R"(#version 300 es
precision highp float;
in vec2 vCorner;
in float vOpacity;
in vec3 vWorld;
out vec4 fragColor;
void main() {
  float edge = 1.0 - smoothstep(0.35, 1.0, length(vCorner));
  float fog = clamp((distance(vWorld, uCamera) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColor = vec4(0.0, 0.0, 0.05, vOpacity * edge * (1.0 - fog));
}
)";

// Calls f(group, its instances) for every mesh group, in the order of their regions.
template <class Groups, class F>
void ForEachGroup(Groups& groups, const DrawList& list, F f) {
  for (size_t m = 0; m < groups.size(); ++m) {
    for (size_t d = 0; d < kMeshDetailCount; ++d) {
      for (size_t w = 0; w < 2; ++w) f(groups[m][d][w], list.meshes[m][d][w]);
    }
  }
}

// Describes one per-instance attribute, read from the buffer bound to GL_ARRAY_BUFFER and stored
// in the bound VAO; both must be bound before the call.
void InstanceAttribute(GLuint location, int components, size_t stride, size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(location, 1);
}

}  // namespace

GlScenePass::GlScenePass() {
  for (auto [program, vertex, fragment, what] :
       {std::tuple{&meshProgram_, kMeshVertex, kMeshFragment, "mesh"},
        std::tuple{&skyProgram_, kSkyVertex, kSkyFragment, "sky"},
        std::tuple{&shadowProgram_, kShadowVertex, kShadowFragment, "shadow"}}) {
    *program = CompileProgram(GlFrameBlock::Declared(vertex).c_str(),
                              GlFrameBlock::Declared(fragment).c_str(), what);
    GlFrameBlock::Attach(*program);
  }
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instances_);

  for (size_t m = 0; m < meshes_.size(); ++m) {
    for (size_t d = 0; d < meshes_[m].size(); ++d) {
      const MeshData data =
          BuildPrimitive(static_cast<PrimitiveMesh>(m), static_cast<MeshDetail>(d));
      MeshBuffers& mb = meshes_[m][d];
      glGenBuffers(1, &mb.vertices);
      glBindBuffer(GL_ARRAY_BUFFER, mb.vertices);
      glBufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                   data.vertices.data(), GL_STATIC_DRAW);
      glGenBuffers(1, &mb.indices);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mb.indices);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                   data.indices.data(), GL_STATIC_DRAW);
      mb.indexCount = static_cast<int>(data.indices.size());
      for (Group& g : groups_[m][d]) CreateGroup(g, mb);
    }
  }

  glGenVertexArrays(1, &shadows_.vao);
  glGenBuffers(1, &shadows_.instances);
  glBindVertexArray(shadows_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, shadows_.instances);
  InstanceAttribute(0, 3, sizeof(ShadowBlob), offsetof(ShadowBlob, center));
  InstanceAttribute(1, 2, sizeof(ShadowBlob), offsetof(ShadowBlob, radius));
  InstanceAttribute(2, 1, sizeof(ShadowBlob), offsetof(ShadowBlob, opacity));
  InstanceAttribute(3, 2, sizeof(ShadowBlob), offsetof(ShadowBlob, axis));
  glBindVertexArray(0);
}

void GlScenePass::CreateGroup(Group& g, const MeshBuffers& mesh) {
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  PointAtRegion(g);
}

// Leaves the group's vertex array bound.
void GlScenePass::PointAtRegion(const Group& g) {
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  for (GLuint c = 0; c < 4; ++c) {
    InstanceAttribute(2 + c, 4, sizeof(MeshInstance),
                      g.offset + offsetof(MeshInstance, model) + c * sizeof(glm::vec4));
  }
  for (GLuint c = 0; c < 3; ++c) {
    InstanceAttribute(6 + c, 3, sizeof(MeshInstance),
                      g.offset + offsetof(MeshInstance, normal) + c * sizeof(glm::vec3));
  }
  InstanceAttribute(9, 3, sizeof(MeshInstance), g.offset + offsetof(MeshInstance, color));
  InstanceAttribute(10, 1, sizeof(MeshInstance), g.offset + offsetof(MeshInstance, glow));
}

// Copies each group's instances to its region and sends the regions in use in one upload. A
// group that outgrew its region gets half as much again, and the regions after it move up.
void GlScenePass::UploadInstances(const DrawList& list) {
  bool grown = false;
  ForEachGroup(groups_, list, [&](Group& g, const DrawList::Group& instances) {
    const size_t bytes = instances.size() * sizeof(MeshInstance);
    if (bytes <= g.capacity) return;
    g.capacity = bytes * 3 / 2;
    grown = true;
  });
  size_t end = 0, used = 0;
  ForEachGroup(groups_, list, [&](Group& g, const DrawList::Group& instances) {
    if (grown && g.offset != end) {
      g.offset = end;
      PointAtRegion(g);
    }
    end += g.capacity;
    if (instances.empty()) return;
    used = g.offset + instances.size() * sizeof(MeshInstance);
    if (staging_.size() < used) staging_.resize(end);
    std::memcpy(staging_.data() + g.offset, instances.data(), used - g.offset);
  });
  if (used > 0) StreamUpload(instances_, instancesCapacity_, staging_.data(), used);
}

GlScenePass::~GlScenePass() {
  for (auto& byDetail : groups_) {
    for (auto& byWinding : byDetail) {
      for (Group& g : byWinding) glDeleteVertexArrays(1, &g.vao);
    }
  }
  glDeleteBuffers(1, &instances_);
  for (auto& byDetail : meshes_) {
    for (MeshBuffers& mb : byDetail) {
      glDeleteBuffers(1, &mb.vertices);
      glDeleteBuffers(1, &mb.indices);
    }
  }
  glDeleteVertexArrays(1, &shadows_.vao);
  glDeleteBuffers(1, &shadows_.instances);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteProgram(meshProgram_);
  glDeleteProgram(skyProgram_);
  glDeleteProgram(shadowProgram_);
}

void GlScenePass::Draw(const FrameView& view, const DrawList& list, GlState& state,
                       RenderStats& stats) {
  if (!ok()) return;
  if (view.hasCamera) DrawMeshes(list, state, stats);
  DrawSky(state, stats);
  if (view.hasCamera) DrawShadows(list, state, stats);
}

void GlScenePass::DrawSky(GlState& state, RenderStats& stats) {
  state.Apply({.depthFunc = GL_LEQUAL, .depthWrite = false});
  glUseProgram(skyProgram_);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++stats.drawCalls;
  stats.triangles += 2;
}

void GlScenePass::DrawMeshes(const DrawList& list, GlState& state, RenderStats& stats) {
  // Back faces culled: GL's own choice, never changed.
  state.Apply({.cullFace = true});
  glUseProgram(meshProgram_);
  UploadInstances(list);
  size_t winding = 0;  // as modelled: counter-clockwise
  for (size_t m = 0; m < groups_.size(); ++m) {
    for (MeshDetail detail : DrawOrder(static_cast<PrimitiveMesh>(m))) {
      const auto d = static_cast<size_t>(detail);
      for (size_t w = 0; w < 2; ++w) {
        const auto& instances = list.meshes[m][d][w];
        if (instances.empty()) continue;
        glBindVertexArray(groups_[m][d][w].vao);
        if (w != winding) glFrontFace(w == 0 ? GL_CCW : GL_CW);
        winding = w;
        glDrawElementsInstanced(GL_TRIANGLES, meshes_[m][d].indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(instances.size()));
        ++stats.drawCalls;
        stats.meshInstances += static_cast<int>(instances.size());
        stats.triangles += meshes_[m][d].indexCount / 3 * static_cast<int>(instances.size());
      }
    }
  }
  if (winding != 0) glFrontFace(GL_CCW);
}

void GlScenePass::DrawShadows(const DrawList& list, GlState& state, RenderStats& stats) {
  if (list.shadows.empty()) return;
  state.Apply({.blend = true, .polygonOffsetFill = true, .depthWrite = false});
  glPolygonOffset(-2.0f, -2.0f);  // lifts the discs off the ground they lie on
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(shadowProgram_);
  glBindVertexArray(shadows_.vao);
  StreamUpload(shadows_.instances, shadows_.capacity, list.shadows.data(),
               list.shadows.size() * sizeof(ShadowBlob));
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.shadows.size()));
  ++stats.drawCalls;
  stats.shadowBlobs += static_cast<int>(list.shadows.size());
  stats.triangles += 2 * static_cast<int>(list.shadows.size());
}

}  // namespace platform
