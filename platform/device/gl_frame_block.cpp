#include "platform/device/gl_frame_block.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/vec4.hpp>

#include "platform/device/gl.h"

namespace platform {
namespace {

constexpr GLuint kBindingPoint = 0;

// Laid out by the std140 rules: every vec3 takes 16 bytes.
const char* const kDeclaration = R"(layout(std140) uniform Frame {
  mat4 uViewProjection;
  mat4 uView;
  mat4 uInverseViewProjection;
  vec3 uCamera;
  vec3 uRight;
  vec3 uUp;
  vec3 uToLight;
  vec3 uLightColor;
  vec3 uAmbient;
  vec3 uFogColor;
  vec3 uTop;
  vec3 uHorizon;
  vec2 uFog;
  vec2 uFogScale;
  float uBottom;
};
)";

struct Block {
  glm::mat4 viewProjection, view, inverseViewProjection;
  glm::vec4 camera, right, up, toLight, lightColor, ambient, fogColor, top, horizon;
  glm::vec2 fog, fogScale;
  float bottom;
  float unused[3];
};
static_assert(offsetof(Block, camera) == 192 && offsetof(Block, fog) == 336 &&
                  offsetof(Block, bottom) == 352 && sizeof(Block) == 368,
              "the block's layout is std140's");

// The lowest NDC height at which a view direction points above the horizon: the sky quad
// starts there. The up component of the direction through NDC (x, y) is linear in x and y.
float HorizonBottom(const FrameView& view) {
  if (!view.hasCamera) return -1.0f;
  auto up = [&](float x, float y) {
    const glm::vec4 far = view.inverseViewProjection * glm::vec4(x, y, 1.0f, 1.0f);
    return far.y - view.cameraPosition.y * far.w;
  };
  const float c = up(0.0f, 0.0f), a = up(1.0f, 0.0f) - c, b = up(0.0f, 1.0f) - c;
  if (b <= 1e-6f * (std::abs(a) + std::abs(c) + 1e-6f)) return -1.0f;  // rolled or upside down
  const float lowest = std::min(-(c + a) / b, -(c - a) / b);
  return std::clamp(lowest - 0.01f, -1.0f, 1.0f);
}

}  // namespace

GlFrameBlock::GlFrameBlock() {
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_UNIFORM_BUFFER, buffer_);
  glBufferData(GL_UNIFORM_BUFFER, sizeof(Block), nullptr, GL_DYNAMIC_DRAW);
}

GlFrameBlock::~GlFrameBlock() {
  glDeleteBuffers(1, &buffer_);
}

std::string GlFrameBlock::Declared(const char* source) {
  std::string s(source);
  size_t at = s.find('\n') + 1;  // after the version line
  if (s.compare(at, 9, "precision") == 0) at = s.find('\n', at) + 1;
  s.insert(at, kDeclaration);
  return s;
}

void GlFrameBlock::Attach(uint32_t program) {
  if (!program) return;
  glUniformBlockBinding(program, glGetUniformBlockIndex(program, "Frame"), kBindingPoint);
}

void GlFrameBlock::Upload(const FrameView& view) {
  const float range = view.fog.y - view.fog.x;
  const Block b{.viewProjection = view.viewProjection,
                .view = view.view,
                .inverseViewProjection = view.inverseViewProjection,
                .camera = glm::vec4(view.cameraPosition, 0.0f),
                .right = glm::vec4(view.cameraRight, 0.0f),
                .up = glm::vec4(view.cameraUp, 0.0f),
                .toLight = glm::vec4(view.toLight, 0.0f),
                .lightColor = glm::vec4(view.lightColor, 0.0f),
                .ambient = glm::vec4(view.ambient, 0.0f),
                .fogColor = glm::vec4(view.fogColor, 0.0f),
                .top = glm::vec4(view.skyTop, 0.0f),
                .horizon = glm::vec4(view.skyHorizon, 0.0f),
                .fog = view.fog,
                .fogScale = {1.0f / range, -view.fog.x / range},
                .bottom = HorizonBottom(view),
                .unused = {}};
  // Binding it to its point binds it for the upload too.
  glBindBufferBase(GL_UNIFORM_BUFFER, kBindingPoint, buffer_);
  glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof b, &b);
}

}  // namespace platform
