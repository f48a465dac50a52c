/*
 * Computes camera-facing quads for the playing effects from nothing but each effect's settings,
 * seed and age. CollectParticles empties the output and walks the world, and AppendParticles adds
 * one quad per particle by the formula of the effect's kind. A particle's random traits come from
 * hashing the seed, its index and a property number, so they hold still from frame to frame while
 * only the age moves on.
 */
#include "platform/draw/particle_instances.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/world.h"
#include "platform/media/particle_effect.h"

namespace platform {
namespace {

constexpr int kMaxPerEffect = 2000;
constexpr float kGravity = -9.0f;
constexpr float kPi = std::numbers::pi_v<float>;

// A well-mixed value in 0..1 for particle `i`, property `k` of a play.
float Hash(uint32_t seed, uint32_t i, uint32_t k) {
  // Keeping the low 24 bits, which a float holds exactly, and dividing by 2^24 makes the result
  // less than 1. Each property of a particle needs its own k, or the two would vary together.
  uint32_t h = seed ^ (i * 0x9E3779B1u) ^ (k * 0x85EBCA77u);
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

// Opaque until `from`, then linear to zero at life 1: with `from` 0.75, life 0.875 gives 0.5.
// `from` must be below 1.
float FadeOut(float life, float from) {
  return std::clamp((1.0f - life) / (1.0f - from), 0.0f, 1.0f);
}

// The money burst: notes thrown up and out, falling under gravity, spinning.
ParticleInstance Burst(const ParticleEffect& e, uint32_t i, float t, float life) {
  const uint32_t s = e.seed();
  const float a = 2.0f * kPi * Hash(s, i, 0);
  const float up = 0.35f + 0.65f * Hash(s, i, 1);
  // Completes a unit vector, so the launch angle does not alter the speed: up 0.6 leaves 0.8
  // sideways.
  const float out = std::sqrt(1.0f - up * up);
  const glm::vec3 v =
      glm::vec3(out * std::cos(a), up, out * std::sin(a)) * e.speed * (0.6f + 0.4f * Hash(s, i, 2));
  // Constant acceleration from the launch: after one second gravity has taken off 4.5 metres.
  const glm::vec3 p = e.origin() + v * t + glm::vec3(0.0f, 0.5f * kGravity * t * t, 0.0f);
  const float shade = 0.85f + 0.3f * Hash(s, i, 3);
  const float scale = 0.14f + 0.08f * Hash(s, i, 4);
  return {p,
          (Hash(s, i, 5) - 0.5f) * 12.0f * t,
          glm::vec2(1.6f, 1.0f) * scale,
          static_cast<float>(ParticleShape::Rect),
          0.0f,
          glm::vec4(glm::min(e.color * shade, glm::vec3(1.0f)), FadeOut(life, 0.75f))};
}

// Confetti: bright paper thrown up, slowed by the air, drifting down with a flutter.
ParticleInstance Confetti(const ParticleEffect& e, uint32_t i, float t, float life) {
  static const glm::vec3 kPalette[] = {{1.0f, 0.3f, 0.35f},
                                       {1.0f, 0.8f, 0.2f},
                                       {0.3f, 0.8f, 1.0f},
                                       {0.45f, 0.9f, 0.4f},
                                       {0.8f, 0.45f, 1.0f}};
  const uint32_t s = e.seed();
  const float a = 2.0f * kPi * Hash(s, i, 0);
  const float spread = 0.55f * Hash(s, i, 1);
  const glm::vec3 v0 = glm::vec3(spread * std::cos(a), 1.0f, spread * std::sin(a)) * e.speed *
                       (0.7f + 0.6f * Hash(s, i, 2));
  constexpr float kDrag = 1.6f;
  const glm::vec3 terminal(0.0f, -1.4f, 0.0f);
  // Drag wears away the difference between launch and terminal velocity exponentially; k is that
  // decay integrated over time. It is 0 at launch and approaches 1 / 1.6 = 0.625, after which the
  // paper just sinks at the terminal velocity.
  const float k = (1.0f - std::exp(-kDrag * t)) / kDrag;
  const float phase = 2.0f * kPi * Hash(s, i, 3);
  glm::vec3 p = e.origin() + (v0 - terminal) * k + terminal * t;
  // The sway grows over the first second, so that every piece starts exactly at the origin.
  p.x += 0.25f * std::sin(3.0f * t + phase) * std::min(t, 1.0f);
  // Gives 0 to 5: five palette entries, and the effect's own colour for the sixth.
  const int pick = static_cast<int>(Hash(s, i, 4) * 6.0f);
  const glm::vec3 c = pick >= 5 ? e.color : kPalette[pick];
  const float flip = std::abs(std::cos(7.0f * t + phase));  // the paper turning over
  return {p,
          phase + 5.0f * t,
          glm::vec2(0.13f, 0.08f * (0.3f + 0.7f * flip)),
          static_cast<float>(ParticleShape::Rect),
          0.0f,
          glm::vec4(c, FadeOut(life, 0.85f))};
}

// The completion sparkle: twinkling stars around the origin, rising slowly.
ParticleInstance Sparkle(const ParticleEffect& e, uint32_t i, float t, float /*life*/) {
  const uint32_t s = e.seed();
  // The cube root spreads stars evenly through the ball's volume instead of crowding the centre: a
  // hash of 0.125 lands at half the radius.
  const float radius = 0.25f * e.speed * std::cbrt(Hash(s, i, 0));
  const float a = 2.0f * kPi * Hash(s, i, 1);
  // An even height with an even angle around the axis covers the sphere evenly, without bunching
  // at the poles.
  const float y = 2.0f * Hash(s, i, 2) - 1.0f;
  const float r = std::sqrt(1.0f - y * y);
  const glm::vec3 p = e.origin() + radius * glm::vec3(r * std::cos(a), y, r * std::sin(a)) +
                      glm::vec3(0.0f, 0.5f * t, 0.0f);
  // Each star shines during its own window inside the effect's duration.
  const float start = 0.6f * Hash(s, i, 3) * e.duration;
  // A window starts within the first 60% and lasts 40%, so it closes by the end: with duration 2,
  // a start at 1.0 ends at 1.8.
  const float span = 0.4f * e.duration;
  const float local = (t - start) / span;
  // Outside its window a star still yields a quad, but of zero size and alpha.
  const float glow = local <= 0.0f || local >= 1.0f ? 0.0f : std::sin(kPi * local);
  const float size = 0.28f * glow * (0.6f + 0.4f * Hash(s, i, 4));
  const glm::vec3 c = glm::mix(e.color, glm::vec3(1.0f), 0.45f);
  return {p,
          0.0f,
          glm::vec2(size),
          static_cast<float>(ParticleShape::Diamond),
          0.0f,
          glm::vec4(c, glow)};
}

}  // namespace

void AppendParticles(const ParticleEffect& e, std::vector<ParticleInstance>& out) {
  // The duration is a divisor below and in Sparkle, so zero must stop here.
  if (!e.playing() || e.duration <= 0.0f) return;
  const float t = std::max(0.0f, e.age());
  const float life = t / e.duration;
  const int n = std::clamp(e.count, 0, kMaxPerEffect);
  for (int k = 0; k < n; ++k) {
    const auto i = static_cast<uint32_t>(k);
    switch (e.kind) {
      case ParticleKind::Burst:
        out.push_back(Burst(e, i, t, life));
        break;
      case ParticleKind::Confetti:
        out.push_back(Confetti(e, i, t, life));
        break;
      case ParticleKind::Sparkle:
        out.push_back(Sparkle(e, i, t, life));
        break;
    }
  }
}

void CollectParticles(const World& world, std::vector<ParticleInstance>& out) {
  // Cleared once here because AppendParticles only adds, letting several effects share the list.
  out.clear();
  for (const auto& o : world.objects()) {
    if (!o || !o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      // The static_cast below checks nothing itself, so this test has to come first.
      if (!IsExactly<ParticleEffect>(*c)) continue;
      if (const auto& e = static_cast<const ParticleEffect&>(*c); e.enabled()) {
        AppendParticles(e, out);
      }
    }
  }
}

}  // namespace platform
