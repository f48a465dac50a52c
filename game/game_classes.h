#pragma once
#include "platform/core/registry.h"

namespace game {

// Adds every behaviour of the game to `registry`; calling it again changes nothing.
void RegisterGameClasses(platform::Registry& registry);

}  // namespace game
