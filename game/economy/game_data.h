#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace game {

// The guns of the shop; each member's name is part of its store keys and its value indexes
// its button, shop model and player model.
enum class GunNames : int32_t { M1911, UZI, BENELLI_M4, AK47, M107, M4_8 };
// The characters of the shop, under the same rule; the value indexes the character's button.
enum class EnemyNames : int32_t {
  GRAVESOUL,
  DREADBORN,
  DEATHWHISPER,
  HELLSCORCH,
  NETHERBLADE,
  BLOODFANG,
  SLAUGHTER
};

}  // namespace game

template <>
struct platform::EnumTraits<game::GunNames> {
  static const platform::EnumDef& Def();
};
template <>
struct platform::EnumTraits<game::EnemyNames> {
  static const platform::EnumDef& Def();
};

namespace game {

// The text form of an enumeration value, the member's name; "" for a value that is no member,
// which the shop operations take as "no such item".
template <class E>
[[nodiscard]] std::string TextOf(int32_t value) {
  const std::string* name = platform::EnumTraits<E>::Def().NameOf(value);
  return name ? *name : std::string();
}
template <class E>
[[nodiscard]] int32_t MemberCount() {
  return static_cast<int32_t>(platform::EnumTraits<E>::Def().members.size());
}

// Keeper of the "Coins" wallet and of the shop's ownership, price and selection records, all
// in the persistent store.
class GameData final : public platform::Behaviour {
 public:
  static platform::Ref<GameData> Instance;

  void OnCreated() override;
  void OnStart() override;

  void SetGun(int32_t index);
  [[nodiscard]] int32_t GetGun();
  void SetGunLock(const std::string& _gunName, int32_t index);
  [[nodiscard]] int32_t GetGunLock(const std::string& _gunName);
  void SetGunBuyCoins(const std::string& _gunName, int32_t _coins);
  [[nodiscard]] int32_t GetGunBuyCoins(const std::string& _gunName);

  void SetEnemy(int32_t index);
  [[nodiscard]] int32_t GetEnemy();
  void SetEnemyLock(const std::string& _enemyName, int32_t index);
  [[nodiscard]] int32_t GetEnemyLock(const std::string& _enemyName);
  void SetEnemyBuyCoins(const std::string& _enemyName, int32_t _coins);
  [[nodiscard]] int32_t GetEnemyBuyCoins(const std::string& _enemyName);

  // `_coins` is a change: positive adds, negative takes away; the wallet never goes below 0.
  void SetCoins(int32_t _coins);
  [[nodiscard]] int32_t GetCoins();

  static platform::ClassDef Describe();
};

}  // namespace game
