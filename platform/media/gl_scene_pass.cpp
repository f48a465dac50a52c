/*
 * Draws the 3D part of a frame: a sky gradient, then instanced primitive meshes, then soft shadow
 * discs blended over them. The constructor compiles the programs and records the vertex layouts in
 * vertex array objects; Draw then streams the frame's instance lists into the instance buffers.
 * The steps share GL state, so their order matters: the mesh step turns depth testing back on
 * after the sky and leaves culling off for the discs. Nothing here clears the depth buffer, so
 * that has to happen before Draw.
 */
#include "platform/media/gl_scene_pass.h"

#include <cstddef>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/media/gl_program.h"

namespace platform {
namespace {

// The attribute locations must match those the constructor sets up: 0-1 advance per vertex, 2-9
// per instance. Normals get their own matrix because a non-uniform scale in the model matrix would
// tilt them off the surface.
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
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vColor;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  vColor = iColor;
  gl_Position = uViewProjection * world;
}
)";

// Lambert light with ambient, a little sky light from above so faces turned away from the sun
// still read, and distance fog.
const char* const kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, uToLight), 0.0);
  float skyLight = 0.5 + 0.5 * n.y;
  vec3 lit = vColor * (uAmbient * (0.75 + 0.25 * skyLight) + uLightColor * diffuse * 0.75);
  float fog = clamp((distance(vWorld, uCamera) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColor = vec4(mix(lit, uFogColor, fog), 1.0);
}
)";

// Makes one triangle that covers the screen without a vertex buffer: ids 0, 1 and 2 give (-1,-1),
// (3,-1) and (-1,3), and clipping trims the rest. Depth 1.0 puts it on the far plane.
const char* const kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient is complete 20 degrees above the horizon: a game camera looks down at the road,
// so only the lowest part of the sky is ever on screen.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCamera;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCamera);
  float up = pow(clamp(dir.y * 3.0, 0.0, 1.0), 0.7);
  fragColor = vec4(mix(uHorizon, uTop, up), 1.0);
}
)";

// Builds a flat quad in the XZ plane from the vertex id: 0 to 3 give corners (-1,-1), (1,-1),
// (-1,1) and (1,1), the order a triangle strip needs.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 iCenter;
layout(location = 1) in vec2 iRadius;
layout(location = 2) in float iOpacity;
uniform mat4 uViewProjection;
out vec2 vCorner;
out float vOpacity;
out vec3 vWorld;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  vec3 world = iCenter + vec3(corner.x * iRadius.x, 0.0, corner.y * iRadius.y);
  vCorner = corner;
  vOpacity = iOpacity;
  vWorld = world;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The disc is at full strength out to 0.35 of its radius and gone at 1.0, so the quad's corners,
// at about 1.41, stay clear. Fog lowers the opacity instead of mixing in a colour, so a shadow
// fades out along with the ground under it.
const char* const kShadowFragment = R"(#version 300 es
precision highp float;
in vec2 vCorner;
in float vOpacity;
in vec3 vWorld;
uniform vec3 uCamera;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  float edge = 1.0 - smoothstep(0.35, 1.0, length(vCorner));
  float fog = clamp((distance(vWorld, uCamera) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColor = vec4(0.0, 0.0, 0.05, vOpacity * edge * (1.0 - fog));
}
)";

// The program must already be in use, since glUniform calls write to the current one. A name the
// program lacks gives location -1, which GL ignores without an error.
void SetVec3(GLuint program, const char* name, glm::vec3 v) {
  glUniform3fv(glGetUniformLocation(program, name), 1, glm::value_ptr(v));
}
void SetVec2(GLuint program, const char* name, glm::vec2 v) {
  glUniform2fv(glGetUniformLocation(program, name), 1, glm::value_ptr(v));
}
void SetMat4(GLuint program, const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, glm::value_ptr(m));
}

// Streams `bytes` into an instance buffer, growing it when needed; orphaning the old storage
// keeps the driver from waiting for the previous frame's draw.
void Upload(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // The spare half avoids growing again on each small increase: 1000 bytes reserve 1500, so 1400
  // next frame still fit. The buffer keeps its name when its storage is replaced, so the layouts
  // recorded in the vertex arrays stay valid.
  if (bytes > capacity) capacity = bytes * 3 / 2;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Records into the bound vertex array and reads from the buffer bound to GL_ARRAY_BUFFER at this
// moment, so bind both first. Divisor 1 moves the attribute on once per instance instead of once
// per vertex.
void InstanceAttribute(GLuint location, int components, size_t stride, size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(location, 1);
}

}  // namespace

GlScenePass::GlScenePass() {
  meshProgram_ = CompileProgram(kMeshVertex, kMeshFragment, "mesh");
  skyProgram_ = CompileProgram(kSkyVertex, kSkyFragment, "sky");
  shadowProgram_ = CompileProgram(kShadowVertex, kShadowFragment, "shadow");
  glGenVertexArrays(1, &emptyVao_);

  for (int m = 0; m < kPrimitiveMeshCount; ++m) {
    const MeshData data = BuildPrimitive(static_cast<PrimitiveMesh>(m));
    MeshBuffers& mb = meshes_[static_cast<size_t>(m)];
    glGenBuffers(1, &mb.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, mb.vertices);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mb.indices);
    mb.indexCount = static_cast<int>(data.indices.size());
    // Both winding groups of a shape share its vertices and indices but have their own instance
    // buffer, so each can be filled and drawn separately.
    for (Group& g : groups_[static_cast<size_t>(m)]) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.instances);
      glBindVertexArray(g.vao);
      // The index buffer binding is stored in the vertex array, so it has to follow
      // glBindVertexArray.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mb.indices);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                   data.indices.data(), GL_STATIC_DRAW);
      glBindBuffer(GL_ARRAY_BUFFER, mb.vertices);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
      glBindBuffer(GL_ARRAY_BUFFER, g.instances);
      // A matrix attribute takes one location per column. The model's column 2 goes to location 4
      // at byte 32 of the matrix; the normal matrix's column 2 goes to location 8 at byte 24.
      for (GLuint c = 0; c < 4; ++c) {
        InstanceAttribute(2 + c, 4, sizeof(MeshInstance),
                          offsetof(MeshInstance, model) + c * sizeof(glm::vec4));
      }
      for (GLuint c = 0; c < 3; ++c) {
        InstanceAttribute(6 + c, 3, sizeof(MeshInstance),
                          offsetof(MeshInstance, normal) + c * sizeof(glm::vec3));
      }
      InstanceAttribute(9, 3, sizeof(MeshInstance), offsetof(MeshInstance, color));
    }
  }

  glGenVertexArrays(1, &shadows_.vao);
  glGenBuffers(1, &shadows_.instances);
  glBindVertexArray(shadows_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, shadows_.instances);
  InstanceAttribute(0, 3, sizeof(ShadowBlob), offsetof(ShadowBlob, center));
  InstanceAttribute(1, 2, sizeof(ShadowBlob), offsetof(ShadowBlob, radius));
  InstanceAttribute(2, 1, sizeof(ShadowBlob), offsetof(ShadowBlob, opacity));
  glBindVertexArray(0);
}

// The context that created these objects must still be current, or the deletes do not reach them.
GlScenePass::~GlScenePass() {
  for (auto& byWinding : groups_) {
    for (Group& g : byWinding) {
      glDeleteVertexArrays(1, &g.vao);
      glDeleteBuffers(1, &g.instances);
    }
  }
  for (MeshBuffers& mb : meshes_) {
    glDeleteBuffers(1, &mb.vertices);
    glDeleteBuffers(1, &mb.indices);
  }
  glDeleteVertexArrays(1, &shadows_.vao);
  glDeleteBuffers(1, &shadows_.instances);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteProgram(meshProgram_);
  glDeleteProgram(skyProgram_);
  glDeleteProgram(shadowProgram_);
}

// Without a camera only the sky is drawn. Shadows come last because they blend with the colours
// already there and test against the depth the meshes wrote.
void GlScenePass::Draw(const FrameView& view, const DrawList& list, RenderStats& stats) {
  if (!ok()) return;
  DrawSky(view, stats);
  if (!view.hasCamera) return;
  DrawMeshes(view, list, stats);
  DrawShadows(view, list, stats);
}

// Fills the whole viewport and leaves depth untouched, so meshes at any distance draw over it.
void GlScenePass::DrawSky(const FrameView& view, RenderStats& stats) {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glUseProgram(skyProgram_);
  SetMat4(skyProgram_, "uInverseViewProjection", view.inverseViewProjection);
  SetVec3(skyProgram_, "uCamera", view.cameraPosition);
  SetVec3(skyProgram_, "uTop", view.skyTop);
  SetVec3(skyProgram_, "uHorizon", view.skyHorizon);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
}

void GlScenePass::DrawMeshes(const FrameView& view, const DrawList& list, RenderStats& stats) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glUseProgram(meshProgram_);
  SetMat4(meshProgram_, "uViewProjection", view.viewProjection);
  // The shader does not normalize this vector, so it must arrive with unit length and point
  // towards the light.
  SetVec3(meshProgram_, "uToLight", view.toLight);
  SetVec3(meshProgram_, "uLightColor", view.lightColor);
  SetVec3(meshProgram_, "uAmbient", view.ambient);
  SetVec3(meshProgram_, "uCamera", view.cameraPosition);
  SetVec3(meshProgram_, "uFogColor", view.fogColor);
  // Holds the distances where fog starts and is complete: with (60, 160), a point 110 away is half
  // fogged.
  SetVec2(meshProgram_, "uFog", view.fog);
  for (size_t m = 0; m < groups_.size(); ++m) {
    for (size_t w = 0; w < 2; ++w) {
      const auto& instances = list.meshes[m][w];
      if (instances.empty()) continue;
      Group& g = groups_[m][w];
      glBindVertexArray(g.vao);
      Upload(g.instances, g.capacity, instances.data(), instances.size() * sizeof(MeshInstance));
      // A mirroring transform reverses the order of a triangle's corners on screen. Group 1 takes
      // clockwise as the front, so culling still removes the far side of such shapes instead of
      // the near one.
      glFrontFace(w == 0 ? GL_CCW : GL_CW);
      glDrawElementsInstanced(GL_TRIANGLES, meshes_[m].indexCount, GL_UNSIGNED_SHORT, nullptr,
                              static_cast<GLsizei>(instances.size()));
      ++stats.drawCalls;
      stats.meshInstances += static_cast<int>(instances.size());
    }
  }
  glFrontFace(GL_CCW);
  // The shadow quads need culling off: their corner order gives a normal along -y, so seen from
  // above they would count as back faces and disappear.
  glDisable(GL_CULL_FACE);
}

void GlScenePass::DrawShadows(const FrameView& view, const DrawList& list, RenderStats& stats) {
  if (list.shadows.empty()) return;
  glEnable(GL_DEPTH_TEST);
  // Discs are still hidden behind nearer meshes but write no depth, so overlapping ones blend
  // instead of cutting each other off.
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2.0f, -2.0f);  // lifts the discs off the ground they lie on
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(shadowProgram_);
  SetMat4(shadowProgram_, "uViewProjection", view.viewProjection);
  SetVec3(shadowProgram_, "uCamera", view.cameraPosition);
  SetVec2(shadowProgram_, "uFog", view.fog);
  glBindVertexArray(shadows_.vao);
  Upload(shadows_.instances, shadows_.capacity, list.shadows.data(),
         list.shadows.size() * sizeof(ShadowBlob));
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.shadows.size()));
  ++stats.drawCalls;
  stats.shadowBlobs += static_cast<int>(list.shadows.size());
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  // glClear obeys the depth mask, so leaving writes off would turn a later depth clear into a
  // no-op.
  glDepthMask(GL_TRUE);
}

}  // namespace platform
