#pragma once
#include "platform/core/registry.h"

namespace platform {

// Adds the scene classes of platform/motion to `registry`; calling it again changes nothing.
void RegisterMotionClasses(Registry& registry);

}  // namespace platform
