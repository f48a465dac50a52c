/*
 * Describes the sky's fields to the registry and finds the sky in force by a linear search of the
 * world's objects.
 */
#include "platform/media/sky.h"

#include "platform/core/world.h"

namespace platform {

ClassDef Sky::Describe() {
  return platform::Describe<Sky>("Sky", "Sky gradient above the horizon and distance fog.")
      .Field("top", &Sky::top, "Sky colour straight up, RGB 0..1.")
      .Field("horizon", &Sky::horizon, "Sky colour at the horizon and below.")
      .Field("fogColor", &Sky::fogColor, "The colour distant things fade into.")
      .Field("fogStart", &Sky::fogStart, "Metres from the camera where fog begins.")
      .Field("fogEnd", &Sky::fogEnd, "Metres where the fog is total.");
}

// With several skies the order of world.objects() decides. Empty slots are skipped, and null means
// that no sky is both active and enabled.
Sky* FindActiveSky(const World& world) {
  for (const auto& o : world.objects()) {
    if (!o || !o->activeInHierarchy()) continue;
    if (Sky* s = o->Get<Sky>(); s && s->enabled()) return s;
  }
  return nullptr;
}

}  // namespace platform
