#pragma once
#include "platform/core/registry.h"

namespace platform {

// Adds the scene classes of platform/physics to `registry`; calling it again changes nothing.
void RegisterPhysicsClasses(Registry& registry);

}  // namespace platform
