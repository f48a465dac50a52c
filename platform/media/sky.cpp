/*
 * Registers the sky's fields and finds the sky in effect by walking the world's objects in their
 * order.
 */
#include "platform/media/sky.h"

#include "platform/core/world.h"

namespace platform {

ClassDef Sky::Describe() {
  return platform::Describe<Sky>("Sky")
      .Field("top", &Sky::top)
      .Field("horizon", &Sky::horizon)
      .Field("fogColor", &Sky::fogColor)
      .Field("fogStart", &Sky::fogStart)
      .Field("fogEnd", &Sky::fogEnd);
}

Sky* FindActiveSky(const World& world) {
  for (const auto& o : world.objects()) {
    if (!o || !o->activeInHierarchy()) continue;
    // A disabled sky does not end the search, so an enabled one on a later object can still be
    // found.
    if (Sky* s = o->Get<Sky>(); s && s->enabled()) return s;
  }
  return nullptr;
}

}  // namespace platform
