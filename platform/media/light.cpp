/*
 * Describes the light's scene fields and picks the light to render with. The search walks the
 * World's objects in their stored order on each call, so it costs most when no light matches.
 */
#include "platform/media/light.h"

#include "platform/core/world.h"

namespace platform {

ClassDef Light::Describe() {
  return platform::Describe<Light>("Light",
                                   "The sun: direction, colour, intensity and ambient light.")
      .Field("direction", &Light::direction,
             "The way the light travels, in world space (any length).")
      .Field("color", &Light::color, "RGB of the light, times intensity.")
      .Field("intensity", &Light::intensity, "Multiplies color: how bright the lit sides are.")
      .Field("ambient", &Light::ambient,
             "RGB light added everywhere: what faces turned from the light still get.");
}

Light* FindActiveLight(const World& world) {
  for (const auto& o : world.objects()) {
    // Entries of the object list can be null, hence the test before use.
    if (!o || !o->activeInHierarchy()) continue;
    // A disabled light does not end the search; the next object is tried.
    if (Light* l = o->Get<Light>(); l && l->enabled()) return l;
  }
  return nullptr;
}

}  // namespace platform
