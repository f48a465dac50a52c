/*
 * Draws all particles of a frame as camera-facing quads in one instanced call. The constructor
 * builds the program and records the attribute layout in a vertex array; Draw then only uploads
 * the instances and issues the call. The view, camera axes and fog reach the shaders through the
 * shared Frame block, so GlFrameBlock::Upload must have run for this frame before Draw.
 */
#include "platform/device/gl_particle_pass.h"

#include <cstddef>

#include "platform/device/gl.h"
#include "platform/device/gl_frame_block.h"
#include "platform/device/gl_program.h"
#include "platform/device/gl_stream.h"

namespace platform {
namespace {

// The corners need no buffer: gl_VertexID 0 to 3 gives (-1,-1), (1,-1), (-1,1), (1,1), the order a
// triangle strip takes.
const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec4 iPositionAngle;
layout(location = 1) in vec4 iSizeShape;
layout(location = 2) in vec4 iColor;
out vec2 vCorner;
out vec4 vColor;
out float vShape;
out vec3 vWorld;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
  float c = cos(iPositionAngle.w), s = sin(iPositionAngle.w);
  vec2 local = corner * iSizeShape.xy * 0.5;
  vec2 turned = vec2(c * local.x - s * local.y, s * local.x + c * local.y);
  vec3 world = iPositionAngle.xyz + uRight * turned.x + uUp * turned.y;
  vCorner = corner;
  vColor = iColor;
  vShape = iSizeShape.z;
  vWorld = world;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Shape 0 is a flat paper rectangle; shape 1 a four-pointed star with a bright core.
const char* const kFragment = R"(#version 300 es
precision highp float;
in vec2 vCorner;
in vec4 vColor;
in float vShape;
in vec3 vWorld;
out vec4 fragColor;
void main() {
  float alpha = vColor.a;
  vec3 color = vColor.rgb;
  if (vShape > 0.5) {
    vec2 a = abs(vCorner);
    float star = 1.0 - smoothstep(0.0, 0.25, min(a.x, a.y) * 2.0 + (a.x + a.y) * 0.35 - 0.1);
    float core = 1.0 - smoothstep(0.0, 0.45, length(vCorner));
    alpha *= max(star, core);
    color = mix(color, vec3(1.0), core * 0.6);
  }
  if (alpha < 0.01) discard;
  float fog = clamp((distance(vWorld, uCamera) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor, fog), alpha);
}
)";

// Reads four floats from `offset` on, running past the named field: the fourth from `position` is
// the angle and the third from `size` the shape, so the field order of ParticleInstance matters.
void Attribute(GLuint location, size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                        reinterpret_cast<const void*>(offset));
  // Steps once per instance, so the four corners share one particle's values.
  glVertexAttribDivisor(location, 1);
}

}  // namespace

GlParticlePass::GlParticlePass() {
  program_ = CompileProgram(GlFrameBlock::Declared(kVertex).c_str(),
                            GlFrameBlock::Declared(kFragment).c_str(), "particle");
  GlFrameBlock::Attach(program_);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &instances_);
  glBindVertexArray(vao_);
  // Must be bound before the Attribute calls, since glVertexAttribPointer records the buffer bound
  // at that moment.
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  Attribute(0, offsetof(ParticleInstance, position));
  Attribute(1, offsetof(ParticleInstance, size));
  Attribute(2, offsetof(ParticleInstance, color));
  glBindVertexArray(0);
}

GlParticlePass::~GlParticlePass() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &instances_);
  glDeleteProgram(program_);
}

void GlParticlePass::Draw(const FrameView& view, const std::vector<ParticleInstance>& particles,
                          GlState& state, RenderStats& stats) {
  if (!ok() || particles.empty() || !view.hasCamera) return;
  // With depth writes on, a quad's see-through parts would hide what is drawn behind it later.
  // Overlapping particles blend in list order; nothing here sorts them.
  state.Apply({.blend = true, .depthWrite = false});
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glBindVertexArray(vao_);
  StreamUpload(instances_, capacity_, particles.data(),
               particles.size() * sizeof(ParticleInstance));
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles.size()));
  ++stats.drawCalls;
  stats.particles += static_cast<int>(particles.size());
  // Two triangles a quad: 100 particles add 200 triangles but one draw call.
  stats.triangles += 2 * static_cast<int>(particles.size());
}

}  // namespace platform
