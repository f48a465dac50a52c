/*
 * Registers ForPlayerSelecter under its own content name, adding no behaviour.
 */
#include "game/economy/for_player_selecter.h"

namespace game {

platform::ClassDef ForPlayerSelecter::Describe() {
  return DescribeAs<ForPlayerSelecter>("ForPlayerSelecter");
}

}  // namespace game
