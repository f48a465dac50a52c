#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace platform {

class World;
class ParticleEffect;

enum class ParticleShape : int32_t { Rect, Diamond };

// One camera-facing quad, laid out as the renderer's instance buffer expects it.
struct ParticleInstance {
  glm::vec3 position;  // world
  float angle;         // radians, in the screen plane
  glm::vec2 size;      // metres
  float shape;         // a ParticleShape
  float pad = 0.0f;
  glm::vec4 color;  // RGBA 0..1
};

// The particles of one playing effect at its current age. Each particle's path is a closed
// form of its age and a per-play seed, so effects keep no per-particle state and look the same
// at any frame rate. Appends at most `count` (capped at 2000) particles.
void AppendParticles(const ParticleEffect& effect, std::vector<ParticleInstance>& out);

// The particles of every playing effect on an active object.
void CollectParticles(const World& world, std::vector<ParticleInstance>& out);

}  // namespace platform
