#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/media/button.h"

namespace game {

struct ShopItemKind;

// The shop's buy and select operations and the lock icons on its buttons, one implementation
// for guns and characters.
class PlayerSelection final : public platform::Behaviour {
 public:
  static platform::Ref<PlayerSelection> Instance;

  std::vector<platform::Ref<platform::Object>> guns;
  std::vector<platform::Ref<platform::Object>> enemys;
  std::vector<platform::Ref<platform::Button>> btnGuns;   // by gun value; child 2: lock icon
  std::vector<platform::Ref<platform::Button>> btnEnemy;  // by character value; child 2: lock icon
  std::vector<platform::Ref<platform::Object>> plyyrs;    // player model per gun value

  void OnCreated() override;
  void OnStart() override;

  void BuyGunButton(int32_t index);
  void SelectGunButton(int32_t index);
  void GunLockCheck();
  void BuyEnemyButton(int32_t index);
  void SelectEnemyButton(int32_t index);
  void EnemyLockCheck();

  void Validate(std::vector<std::string>& problems) const override;
  static platform::ClassDef Describe();

 private:
  void BuyGun(const std::string& _name, int32_t _buycoins);
  void BuyEnemy(const std::string& _name, int32_t _buycoins);

  static const ShopItemKind kGuns;
  static const ShopItemKind kEnemies;

  void BuyButton(const ShopItemKind& kind, int32_t index);
  void Buy(const ShopItemKind& kind, const std::string& name, int32_t price);
  // True when the item was owned and is now selected.
  bool Select(const ShopItemKind& kind, int32_t index);
  void LockCheck(const ShopItemKind& kind);
};

}  // namespace game
