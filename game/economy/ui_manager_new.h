#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/media/text_label.h"

namespace game {

// The shop scene's panels: switches between the menu and the shop, keeps the coin label and
// holds the not-enough-coins panel.
class UiManagerNew final : public platform::Behaviour {
  platform::Ref<platform::TextLabel> txtCoins;
  platform::Ref<platform::Object> notEnoughCashPanel;
  platform::Ref<platform::Object> shopPanel;
  platform::Ref<platform::Object> menuPanel;

 public:
  static platform::Ref<UiManagerNew> Instance;

  void OnCreated() override;
  void OnStart() override;

  void SetCoinText();
  void ShopWeaponButton();
  void ShopCharacterButton();
  void ShopBackButton();
  void CloseButton();
  [[nodiscard]] platform::Ref<platform::Object> NotEnoughPanel();
  void Play();

  void Validate(std::vector<std::string>& problems) const override;
  static platform::ClassDef Describe();
};

}  // namespace game
