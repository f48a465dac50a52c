#include "game/economy/for_player_selecter.h"

namespace game {

COURIER_REGISTER(ForPlayerSelecter);

platform::ClassDef ForPlayerSelecter::Describe() {
  return DescribeAs<ForPlayerSelecter>("ForPlayerSelecter");
}

}  // namespace game
