#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace platform {

class Object;

enum class ParticleKind : int32_t { Confetti, Burst, Sparkle };

template <>
struct EnumTraits<ParticleKind> {
  static const EnumDef& Def();
};

// "ParticleEffect": a fire-and-forget burst of particles from where its object is when it is
// played. The particles live `duration` scaled seconds; playing again restarts them. Headless
// it only counts; the renderer draws the particles of every playing effect on an active object.
class ParticleEffect final : public Behaviour {
 public:
  ParticleKind kind = ParticleKind::Burst;
  int32_t count = 60;
  float duration = 1.5f;  // scaled seconds
  glm::vec3 color{1.0f, 0.85f, 0.2f};
  float speed = 4.0f;  // metres per second at launch
  bool playOnStart = false;

  void OnStart() override;

  // Operation "Play".
  void Play();
  void Stop() { playing_ = false; }
  [[nodiscard]] bool playing() const;
  [[nodiscard]] int playCount() const { return playCount_; }
  // Scaled seconds since the last Play.
  [[nodiscard]] float age() const;
  // World position of the object at the last Play.
  [[nodiscard]] glm::vec3 origin() const { return origin_; }
  // Differs per play, so that repeated plays do not look identical.
  [[nodiscard]] uint32_t seed() const { return seed_; }

  static ClassDef Describe();

 private:
  bool playing_ = false;
  int playCount_ = 0;
  double startTime_ = 0.0;
  glm::vec3 origin_{0.0f};
  uint32_t seed_ = 0;
};

// Plays the ParticleEffect on `root` and on every descendant, inactive ones included.
void PlayEffects(Object& root);

}  // namespace platform
