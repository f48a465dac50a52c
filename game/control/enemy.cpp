/*
 * Registers Enemy under its content name, with no fields or operations.
 */
#include "game/control/enemy.h"

namespace game {

platform::ClassDef Enemy::Describe() {
  return platform::Describe<Enemy>("Enemy");
}

}  // namespace game
