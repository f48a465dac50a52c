#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/economy/game_data.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

// One shop tile: registers its price for its gun and its character, unless one is stored,
// and shows its own price on the label at child 2 / child 0.
class ShopBuyCoins final : public platform::Behaviour {
  int32_t coins = 0;  // the tile's price

 public:
  GunNames gunName = GunNames::M1911;
  EnemyNames enemyName = EnemyNames::GRAVESOUL;

  void OnStart() override;

  void Validate(std::vector<std::string>& problems) const override;
  static platform::ClassDef Describe();

 private:
  void RegisterPrice();
};

}  // namespace game
