#include "game/control/enemy.h"

namespace game {

COURIER_REGISTER(Enemy);

platform::ClassDef Enemy::Describe() {
  return platform::Describe<Enemy>("Enemy");
}

}  // namespace game
