/*
 * Draws the interface's quads, solid shapes and glyphs alike, as instances of a four-vertex strip.
 * The constructor records the UiQuad layout in a vertex array; Draw then sets blending, streams
 * the quads into the instance buffer and issues one call. With depth testing off, the order of the
 * list decides what lies on top.
 */
#include "platform/device/gl_ui_pass.h"

#include <cstddef>

#include "platform/device/gl.h"
#include "platform/device/gl_program.h"
#include "platform/device/gl_stream.h"

namespace platform {
namespace {

// Vertices 0 to 3 become corners (0,0), (1,0), (0,1) and (1,1). Positions are in pixels from the
// bottom left: with uPixels.x at 800, x = 200 gives 200 / 800 * 2 - 1 = -0.5. The v coordinate is
// swapped, so the bottom edge samples iUv.w.
const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec4 iRect;
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iUv;
layout(location = 3) in vec4 iParams;
uniform vec2 uPixels;
out vec2 vLocal;
out vec2 vHalf;
out vec2 vUv;
out vec4 vColor;
out vec2 vParams;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  vec2 p = iRect.xy + corner * iRect.zw;
  vHalf = iRect.zw * 0.5;
  vLocal = (corner - 0.5) * iRect.zw;
  vUv = vec2(mix(iUv.x, iUv.z, corner.x), mix(iUv.w, iUv.y, corner.y));
  vColor = iColor;
  vParams = iParams.xy;
  gl_Position = vec4(p / uPixels * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Solid shapes use a rounded-rectangle distance for an anti-aliased edge; glyphs read their
// coverage from the atlas.
const char* const kFragment = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in vec2 vHalf;
in vec2 vUv;
in vec4 vColor;
in vec2 vParams;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  float coverage;
  if (vParams.y > 0.5) {
    coverage = texture(uAtlas, vUv).r;
  } else {
    float r = vParams.x;
    vec2 q = abs(vLocal) - (vHalf - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    coverage = clamp(0.5 - d, 0.0, 1.0);
  }
  fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

}  // namespace

GlUiPass::GlUiPass() {
  program_ = CompileProgram(kVertex, kFragment, "interface");
  uniforms_ = {.pixels = glGetUniformLocation(program_, "uPixels")};
  // glUniform1i writes to the program in use, so this must come first.
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "uAtlas"), 0);  // the atlas is on texture unit 0
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &instances_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // In the order of the shader's locations 0 to 3.
  const size_t offsets[] = {offsetof(UiQuad, rect), offsetof(UiQuad, color), offsetof(UiQuad, uv),
                            offsetof(UiQuad, params)};
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(UiQuad),
                          reinterpret_cast<const void*>(offsets[i]));
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);
}

GlUiPass::~GlUiPass() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &instances_);
  glDeleteProgram(program_);
}

void GlUiPass::Draw(glm::ivec2 pixels, uint32_t atlasTexture, const std::vector<UiQuad>& quads,
                    GlState& state, RenderStats& stats) {
  if (!ok() || quads.empty()) return;
  state.Apply({.depthTest = false, .blend = true, .depthWrite = false});
  // Source alpha has factor one so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5
  // = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  // A program keeps its uniforms between frames, so the size is sent only when it changes.
  if (pixels != programPixels_) {
    glUniform2f(uniforms_.pixels, static_cast<float>(pixels.x), static_cast<float>(pixels.y));
    programPixels_ = pixels;
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  glBindVertexArray(vao_);
  // The vertex array refers to the buffer by name, so its pointers still hold when the upload
  // reallocates the storage.
  StreamUpload(instances_, capacity_, quads.data(), quads.size() * sizeof(UiQuad));
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(quads.size()));
  ++stats.drawCalls;
  stats.uiQuads += static_cast<int>(quads.size());
  stats.triangles += 2 * static_cast<int>(quads.size());
}

}  // namespace platform
