/*
 * Feeds a shop tile's price into the shared GameData records and writes it on the tile. OnStart
 * registers first and then fills the label, which PriceLabel finds by child position, so the
 * tile's child order is part of its contract.
 */
#include "game/economy/shop_buy_coins.h"

#include "platform/core/world.h"
#include "platform/media/text_label.h"

namespace game {

namespace {
platform::TextLabel* PriceLabel(const platform::Node& tile);
}  // namespace

platform::ClassDef ShopBuyCoins::Describe() {
  return platform::Describe<ShopBuyCoins>("ShopBuyCoins",
                                          "A shop tile with its price in \"Coins\".")
      .Field("coins", &ShopBuyCoins::coins,
             "The tile's price in \"Coins\", shown on it and stored for its gun and character if "
             "unset.")
      .Field("gunName", &ShopBuyCoins::gunName, "The gun this tile's price is stored for.")
      .Field("enemyName", &ShopBuyCoins::enemyName,
             "The character this tile's price is stored for.");
}

void ShopBuyCoins::Validate(std::vector<std::string>& problems) const {
  // Validate uses the same lookup as OnStart, which uses the result without a null check; a layout
  // reported here would fail there.
  if (!PriceLabel(node())) {
    problems.push_back("coins: the tile needs a child 2 whose child 0 carries a TextLabel");
  }
}

void ShopBuyCoins::OnStart() {
  RegisterPrice();
  PriceLabel(node())->SetText(std::to_string(coins));
}

// Both records, whichever page the tile stands on; the first price stored stays.
void ShopBuyCoins::RegisterPrice() {
  // Without GameData in the scene nothing is registered, but the tile still shows its price.
  if (!GameData::Instance) return;
  GameData::Instance->SetGunBuyCoins(TextOf<GunNames>(static_cast<int32_t>(gunName)), coins);
  GameData::Instance->SetEnemyBuyCoins(TextOf<EnemyNames>(static_cast<int32_t>(enemyName)), coins);
}

namespace {

platform::TextLabel* PriceLabel(const platform::Node& tile) {
  // Child 2 is the third child, so a tile with only 2 children (0 and 1) gives null.
  if (tile.childCount() < 3) return nullptr;
  const platform::Node& holder = *tile.child(2);
  if (holder.childCount() < 1) return nullptr;
  return holder.child(0)->object().Get<platform::TextLabel>();
}

}  // namespace

}  // namespace game
