/*
 * Describes the directional light to the registry and finds the one in effect. The scan follows
 * the world's object order, so the earliest active, enabled light wins.
 */
#include "platform/media/light.h"

#include "platform/core/world.h"

namespace platform {

ClassDef Light::Describe() {
  return platform::Describe<Light>("Light")
      .Field("direction", &Light::direction)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("ambient", &Light::ambient);
}

Light* FindActiveLight(const World& world) {
  for (const auto& o : world.objects()) {
    if (!o || !o->activeInHierarchy()) continue;
    if (Light* l = o->Get<Light>(); l && l->enabled()) return l;
  }
  return nullptr;
}

}  // namespace platform
