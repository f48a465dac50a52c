/*
 * Describes a behaviour type with no fields, operations or callbacks.
 */
#include "game/control/enemy.h"

namespace game {

platform::ClassDef Enemy::Describe() {
  return platform::Describe<Enemy>(
      "Enemy", "No fields and no rules; kept so that content carrying it loads.");
}

}  // namespace game
