/*
 * Keeps the state of a particle burst without drawing it. Play records the start time, the
 * position and a new seed. Whether the burst still runs is worked out from the world's clock when
 * asked, so no per-frame update is needed.
 */
#include "platform/media/particle_effect.h"

#include "platform/core/world.h"

namespace platform {

const EnumDef& EnumTraits<ParticleKind>::Def() {
  static const EnumDef def{"particle kind", {{"confetti", 0}, {"burst", 1}, {"sparkle", 2}}};
  return def;
}

ClassDef ParticleEffect::Describe() {
  return platform::Describe<ParticleEffect>("ParticleEffect")
      .Field("kind", &ParticleEffect::kind)
      .Field("count", &ParticleEffect::count)
      .Field("duration", &ParticleEffect::duration)
      .Field("color", &ParticleEffect::color)
      .Field("speed", &ParticleEffect::speed)
      .Field("playOnStart", &ParticleEffect::playOnStart)
      .Op("Play", &ParticleEffect::Play);
}

void ParticleEffect::OnStart() {
  if (playOnStart) Play();
}

void ParticleEffect::Play() {
  playing_ = true;
  ++playCount_;
  startTime_ = world().time();
  origin_ = node().position();
  // The counter was raised above, so the first play uses 1; two plays in a row on one object get
  // seeds 40503 apart, modulo 2^32.
  seed_ = lifeId().index * 2654435761u + static_cast<uint32_t>(playCount_) * 40503u;
}

float ParticleEffect::age() const {
  return static_cast<float>(world().time() - startTime_);
}

bool ParticleEffect::playing() const {
  // `playing_` stays set when the time runs out: with a duration of 1.5, a play at 10.0 counts as
  // playing until just before 11.5.
  return playing_ && age() < duration;
}

void PlayEffects(Object& root) {
  for (const auto& c : root.components()) {
    if (auto* e = dynamic_cast<ParticleEffect*>(c.get())) e->Play();
  }
  for (Node* c : root.node().children()) PlayEffects(c->object());
}

}  // namespace platform
