/*
 * Switches a scene between its menu and shop panels and keeps the coin label in step with
 * GameData. The button operations first let PlayerSelection refresh its lock state, if there is
 * one, and then swap the panels. Other code reaches the object through the static `Instance`, set
 * on creation.
 */
#include "game/economy/ui_manager_new.h"

#include "game/economy/game_data.h"
#include "game/economy/player_selection.h"
#include "platform/core/world.h"

namespace game {

platform::Ref<UiManagerNew> UiManagerNew::Instance;

platform::ClassDef UiManagerNew::Describe() {
  return platform::Describe<UiManagerNew>(
             "UiManagerNew",
             "The shop scene's panels: switches between menu and shop, keeps the coin label and "
             "the not-enough-coins panel.")
      .Field("txtCoins", &UiManagerNew::txtCoins, "Shows the \"Coins\" balance.")
      .Field("notEnoughCashPanel", &UiManagerNew::notEnoughCashPanel,
             "Shown when a purchase lacks \"Coins\"; CloseButton hides it.")
      .Field("shopPanel", &UiManagerNew::shopPanel,
             "Shown by the shop buttons; its children 0 and 1 are the gun and character pages.")
      .Field("menuPanel", &UiManagerNew::menuPanel,
             "Hidden when the shop opens, shown again by ShopBackButton.")
      .Op("SetCoinText", &UiManagerNew::SetCoinText)
      .Op("ShopWeaponButton", &UiManagerNew::ShopWeaponButton)
      .Op("ShopCharacterButton", &UiManagerNew::ShopCharacterButton)
      .Op("ShopBackButton", &UiManagerNew::ShopBackButton)
      .Op("CloseButton", &UiManagerNew::CloseButton)
      .Op("NotEnoughPanel", &UiManagerNew::NotEnoughPanel)
      .Op("Play", &UiManagerNew::Play);
}

void UiManagerNew::Validate(std::vector<std::string>& problems) const {
  if (!txtCoins) problems.push_back("txtCoins: needs the coin label");
  if (!notEnoughCashPanel) problems.push_back("notEnoughCashPanel: needs the panel");
  if (!menuPanel) problems.push_back("menuPanel: needs the menu panel");
  // The empty reference is tested first, so node() is not called through it. Two children are the
  // minimum because ShopCharacterButton addresses both 0 and 1.
  if (!shopPanel || shopPanel->node().childCount() < 2) {
    problems.push_back("shopPanel: needs the shop panel with its two pages as children 0 and 1");
  }
}

void UiManagerNew::OnCreated() {
  Instance = this;
}

// Fills the label once. No per-frame update follows, so code that changes the balance has to call
// SetCoinText for the new amount to show.
void UiManagerNew::OnStart() {
  SetCoinText();
}

void UiManagerNew::SetCoinText() {
  // Without a wallet keeper in the scene the label keeps what it shows.
  if (!GameData::Instance) return;
  txtCoins->SetText(std::to_string(GameData::Instance->GetCoins()));
}

void UiManagerNew::ShopWeaponButton() {
  // The lock check is optional: without a PlayerSelection the shop still opens.
  if (PlayerSelection::Instance) PlayerSelection::Instance->GunLockCheck();
  menuPanel->SetActive(false);
  shopPanel->SetActive(true);
}

void UiManagerNew::ShopCharacterButton() {
  if (PlayerSelection::Instance) PlayerSelection::Instance->EnemyLockCheck();
  menuPanel->SetActive(false);
  shopPanel->SetActive(true);
  // The pages share one panel, so the gun page is hidden as the character page is shown; otherwise
  // both could be visible together.
  shopPanel->node().child(0)->object().SetActive(false);
  shopPanel->node().child(1)->object().SetActive(true);
}

void UiManagerNew::ShopBackButton() {
  shopPanel->SetActive(false);
  menuPanel->SetActive(true);
}

void UiManagerNew::CloseButton() {
  notEnoughCashPanel->SetActive(false);
}

// Hands out the panel without showing it; the caller decides when it becomes visible, and
// CloseButton hides it again.
platform::Ref<platform::Object> UiManagerNew::NotEnoughPanel() {
  return notEnoughCashPanel;
}

void UiManagerNew::Play() {
  // The target is given by scene index, so reordering the scenes changes where this button leads.
  world().RequestSceneLoad(1);
}

}  // namespace game
