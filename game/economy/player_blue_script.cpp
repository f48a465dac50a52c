/*
 * Describes a skin record's fields to the platform, so that content can set them by name.
 */
#include "game/economy/player_blue_script.h"

const platform::RecordDef& platform::RecordTraits<game::PlayerBlueScript>::Def() {
  using game::PlayerBlueScript;
  // Built on the first call and then reused, so callers share one definition and it does not
  // depend on the order in which globals are initialised.
  static const RecordDef def =
      RecordBuilder<PlayerBlueScript>("PlayerBlueScript")
          .Field("name", &PlayerBlueScript::name,
                 "Store key of the skin's ownership, set to 1 once bought.")
          .Field("index", &PlayerBlueScript::index,
                 "Not read by any rule; kept so that content setting it loads.")
          .Field("price", &PlayerBlueScript::price, "Price in \"Cash\"; 0: owned from the start.")
          .Field(
              "isUnlocked", &PlayerBlueScript::isUnlocked,
              "Worked out from the store on the first frame; the value written here is not read.");
  return def;
}
