/*
 * Maps the fields of PlayerBlueScript to their content names; the definition is built on the first
 * call of Def, and later calls return that same object.
 */
#include "game/economy/player_blue_script.h"

const platform::RecordDef& platform::RecordTraits<game::PlayerBlueScript>::Def() {
  using game::PlayerBlueScript;
  static const RecordDef def = RecordBuilder<PlayerBlueScript>("PlayerBlueScript")
                                   .Field("name", &PlayerBlueScript::name)
                                   .Field("index", &PlayerBlueScript::index)
                                   .Field("price", &PlayerBlueScript::price)
                                   .Field("isUnlocked", &PlayerBlueScript::isUnlocked);
  return def;
}
