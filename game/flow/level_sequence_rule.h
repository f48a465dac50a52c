#pragma once
#include "platform/scene/content.h"
#include "platform/scene/problems.h"

namespace game {

// The scene list must hold the loader and at least two level scenes: after the last level the
// loader draws among the levels at random, and with one level that draw could only return
// the loader itself, forever.
void CheckLevelSequence(const platform::Content& content, platform::Problems& problems);

}  // namespace game
