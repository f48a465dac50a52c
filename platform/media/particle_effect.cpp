/*
 * Keeps the clock and the start values of a particle burst; it moves no particles itself. Play
 * records the scaled time, the position and a new seed, and age and playing are worked out from
 * these on request, so nothing has to run each frame.
 */
#include "platform/media/particle_effect.h"

#include "platform/core/world.h"

namespace platform {

const EnumDef& EnumTraits<ParticleKind>::Def() {
  static const EnumDef def{"particle kind", {{"confetti", 0}, {"burst", 1}, {"sparkle", 2}}};
  return def;
}

ClassDef ParticleEffect::Describe() {
  return platform::Describe<ParticleEffect>("ParticleEffect",
                                            "Confetti, money bursts and sparkles: plays on Play, "
                                            "or on its first active frame with playOnStart.")
      .Field("kind", &ParticleEffect::kind,
             "confetti: paper drifting down; burst: notes thrown out, falling; sparkle: stars.")
      .Field("count", &ParticleEffect::count, "Particles per play, 0 to 2000.")
      .Field("duration", &ParticleEffect::duration,
             "Seconds the particles live (scaled game time); 0: none shown.")
      .Field("color", &ParticleEffect::color,
             "RGB of the notes and stars; confetti uses it as one of its six colours.")
      .Field("speed", &ParticleEffect::speed,
             "Launch speed in metres per second; a sparkle spreads up to 0.25 x speed metres.")
      .Field("playOnStart", &ParticleEffect::playOnStart,
             "true: plays on its first active frame (once).")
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
  // The count has already been raised, so the first play adds 40503 and the second 81006.
  seed_ = lifeId().index * 2654435761u + static_cast<uint32_t>(playCount_) * 40503u;
}

float ParticleEffect::age() const {
  return static_cast<float>(world().time() - startTime_);
}

// No step clears playing_ when the time runs out; the age test ends the effect. With the default
// 1.5 it is over at age 1.5, and a duration of 0 is over at once.
bool ParticleEffect::playing() const {
  return playing_ && age() < duration;
}

// Goes depth first, the root's own effects before its children's.
void PlayEffects(Object& root) {
  for (const auto& c : root.components()) {
    if (auto* e = dynamic_cast<ParticleEffect*>(c.get())) e->Play();
  }
  for (Node* c : root.node().children()) PlayEffects(c->object());
}

}  // namespace platform
