#pragma once
#include "platform/core/registry.h"

namespace platform {

// Adds the scene classes of platform/scene to `registry`; calling it again changes nothing.
void RegisterSceneClasses(Registry& registry);

}  // namespace platform
