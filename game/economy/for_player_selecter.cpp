/*
 * Describes the subclass through DescribeAs under its own name, adding no fields or operations.
 */
#include "game/economy/for_player_selecter.h"

namespace game {

platform::ClassDef ForPlayerSelecter::Describe() {
  return DescribeAs<ForPlayerSelecter>(
      "ForPlayerSelecter",
      "The vehicle skin selector under its second name; the same as shopmanager.");
}

}  // namespace game
