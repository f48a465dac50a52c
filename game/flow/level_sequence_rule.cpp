/*
 * Reports a scene list of fewer than three entries as a problem at "/scenes" in the list file; a
 * longer list adds nothing.
 */
#include "game/flow/level_sequence_rule.h"

#include <string>

namespace game {

void CheckLevelSequence(const platform::Content& content, platform::Problems& problems) {
  if (content.sceneCount() >= 3) return;
  problems.push_back({content.listFile(), "/scenes",
                      "the list needs the loader and at least two level scenes, has " +
                          std::to_string(content.sceneCount()) + " scene(s)"});
}

}  // namespace game
