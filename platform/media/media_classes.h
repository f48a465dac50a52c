#pragma once
#include "platform/core/registry.h"

namespace platform {

// Adds the scene classes of platform/media to `registry`; calling it again changes nothing.
void RegisterMediaClasses(Registry& registry);

}  // namespace platform
