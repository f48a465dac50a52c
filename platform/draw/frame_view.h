#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace platform {

class World;

// Everything the passes need to know about the viewer and the lighting of one frame, taken
// from the active Camera, Light and Sky (defaults where the scene has none).
struct FrameView {
  glm::ivec2 pixels{1, 1};  // target size
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  glm::mat4 inverseViewProjection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
  glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};
  bool hasCamera = false;               // without a camera only the sky and the interface are drawn
  glm::vec3 toLight{0.4f, 1.0f, 0.3f};  // unit vector towards the light
  glm::vec3 lightColor{1.0f};           // colour × intensity
  glm::vec3 ambient{0.45f, 0.45f, 0.5f};
  glm::vec3 skyTop{0.36f, 0.62f, 0.95f};
  glm::vec3 skyHorizon{0.85f, 0.93f, 1.0f};
  glm::vec3 fogColor{0.85f, 0.93f, 1.0f};
  glm::vec2 fog{60.0f, 220.0f};  // start, end in metres
};

[[nodiscard]] FrameView MakeFrameView(const World& world, glm::ivec2 pixels);

}  // namespace platform
