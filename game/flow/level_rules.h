#pragma once
#include "platform/scene/content.h"

namespace game {

// Adds the checks of the game's own rules to `content`, so that CheckAll reports what the engine
// alone cannot see: a tag that differs from a rule's tag only in case, delivery points beyond
// the vehicle's lists, a level without InGameUI, money templates without Stock, two volumes on
// one object.
void AddLevelRules(platform::Content& content);

}  // namespace game
