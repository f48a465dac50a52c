#pragma once
#include "platform/scene/content.h"

namespace game {

// Adds the checks of the game's own rules to `content`, so that CheckAll reports what the engine
// alone cannot see. Errors for what cannot play (delivery points beyond the vehicle's lists, a
// level without InGameUI, money templates without Stock); warnings for what the rules allow but
// looks like a mistake (a tag that differs from a rule's tag only in case, two volumes on one
// object, a SoundManager under another object).
void AddLevelRules(platform::Content& content);

}  // namespace game
