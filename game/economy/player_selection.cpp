/*
 * Runs buying, selecting and lock icons for guns and characters through one set of methods, with a
 * ShopItemKind saying which records and buttons to use. A purchase goes from the button operation
 * through BuyButton, which looks up name and price, to Buy, which checks ownership and funds,
 * records the item and takes the coins. Selecting requires an owned item. Ownership, prices and
 * the wallet live in GameData, so without its instance these operations do nothing.
 */
#include "game/economy/player_selection.h"

#include "game/economy/game_data.h"
#include "game/economy/player_spawner.h"
#include "game/economy/ui_manager_new.h"
#include "platform/core/world.h"

namespace game {

// What tells guns and characters apart: their enumeration, their records in GameData and their
// buttons.
struct ShopItemKind {
  // Gives the name used in store keys, or an empty string for a value outside the enumeration.
  std::string (*textOf)(int32_t);
  int32_t (*count)();
  // This and the other GameData members are applied to GameData::Instance at the time of the call,
  // so a kind holds no object of its own.
  int32_t (GameData::*getLock)(const std::string&);
  void (GameData::*setLock)(const std::string&, int32_t);
  int32_t (GameData::*getPrice)(const std::string&);
  void (GameData::*select)(int32_t);
  // Points at the vector member, not at its contents, so the buttons are read from the component
  // when needed.
  std::vector<platform::Ref<platform::Button>> PlayerSelection::*buttons;
  void (PlayerSelection::*buy)(const std::string&, int32_t);
};

namespace {
void CheckButtons(const std::vector<platform::Ref<platform::Button>>& buttons, int32_t count,
                  const char* field, std::vector<std::string>& problems);
}  // namespace

platform::Ref<PlayerSelection> PlayerSelection::Instance;

// The values are matched to the struct's members by position. getLock and getPrice have the same
// type, so swapping them would still compile and make prices act as ownership.
const ShopItemKind PlayerSelection::kGuns{&TextOf<GunNames>,         &MemberCount<GunNames>,
                                          &GameData::GetGunLock,     &GameData::SetGunLock,
                                          &GameData::GetGunBuyCoins, &GameData::SetGun,
                                          &PlayerSelection::btnGuns, &PlayerSelection::BuyGun};
const ShopItemKind PlayerSelection::kEnemies{
    &TextOf<EnemyNames>,        &MemberCount<EnemyNames>,    &GameData::GetEnemyLock,
    &GameData::SetEnemyLock,    &GameData::GetEnemyBuyCoins, &GameData::SetEnemy,
    &PlayerSelection::btnEnemy, &PlayerSelection::BuyEnemy};

platform::ClassDef PlayerSelection::Describe() {
  return platform::Describe<PlayerSelection>("PlayerSelection",
                                             "The weapon and character shop's buy and select "
                                             "operations and the lock icons of its buttons.")
      .Field("guns", &PlayerSelection::guns,
             "Not read by any rule; kept so that content setting it loads.")
      .Field("enemys", &PlayerSelection::enemys,
             "Not read by any rule; kept so that content setting it loads.")
      .Field("btnGuns", &PlayerSelection::btnGuns,
             "One button per gun in GunNames order; its child 2, the lock icon, hides once owned.")
      .Field(
          "btnEnemy", &PlayerSelection::btnEnemy,
          "One button per character in EnemyNames order; its child 2, the lock, hides once owned.")
      .Field("plyyrs", &PlayerSelection::plyyrs,
             "One player model per gun; selecting a gun shows its model only.")
      .Op("BuyGunButton", &PlayerSelection::BuyGunButton)
      .Op("SelectGunButton", &PlayerSelection::SelectGunButton)
      .Op("GunLockCheck", &PlayerSelection::GunLockCheck)
      .Op("BuyEnemyButton", &PlayerSelection::BuyEnemyButton)
      .Op("SelectEnemyButton", &PlayerSelection::SelectEnemyButton)
      .Op("EnemyLockCheck", &PlayerSelection::EnemyLockCheck);
}

void PlayerSelection::Validate(std::vector<std::string>& problems) const {
  CheckButtons(btnGuns, MemberCount<GunNames>(), "btnGuns", problems);
  CheckButtons(btnEnemy, MemberCount<EnemyNames>(), "btnEnemy", problems);
  // SelectGunButton shows the model at the gun's value, so a model left out would shift or lose
  // the later ones.
  if (plyyrs.size() != static_cast<size_t>(MemberCount<GunNames>())) {
    problems.push_back("plyyrs: needs " + std::to_string(MemberCount<GunNames>()) +
                       " player models, one per gun, has " + std::to_string(plyyrs.size()));
  }
}

void PlayerSelection::OnCreated() {
  Instance = this;
}

void PlayerSelection::OnStart() {
  // Brings the icons in line with purchases saved in earlier sessions.
  GunLockCheck();
  EnemyLockCheck();
}

void PlayerSelection::BuyGunButton(int32_t index) {
  BuyButton(kGuns, index);
}

void PlayerSelection::SelectGunButton(int32_t index) {
  // A gun that is not owned stops here, leaving the selection and the models as they were.
  if (!Select(kGuns, index)) return;
  const int32_t g = GameData::Instance->GetGun();
  // The index comes back from the store and is about to be cast to an unsigned position, so
  // negative and too large values are stopped first.
  if (g < 0 || g >= MemberCount<GunNames>()) return;
  // Earlier gun models stay shown: nothing hides a gun model.
  if (PlayerSpawner::instance) {
    // gunPrefabs is indexed by gun value too, so it needs a model at position g.
    PlayerSpawner::instance->gunPrefabs[static_cast<size_t>(g)]->SetActive(true);
  }
  // Switches the others off in the same pass: for gun 2, model 2 is shown and models 0, 1, 3, 4
  // and 5 are hidden.
  for (size_t i = 0; i < plyyrs.size(); ++i) plyyrs[i]->SetActive(static_cast<int32_t>(i) == g);
}

void PlayerSelection::GunLockCheck() {
  LockCheck(kGuns);
}

void PlayerSelection::BuyEnemyButton(int32_t index) {
  BuyButton(kEnemies, index);
}

// A character selection shows nothing else; no operation reads it.
void PlayerSelection::SelectEnemyButton(int32_t index) {
  Select(kEnemies, index);
}

void PlayerSelection::EnemyLockCheck() {
  LockCheck(kEnemies);
}

// The gun kind's `buy` entry leads here, and the call returns to the shared Buy with the same
// kind.
void PlayerSelection::BuyGun(const std::string& _name, int32_t _buycoins) {
  Buy(kGuns, _name, _buycoins);
}

void PlayerSelection::BuyEnemy(const std::string& _name, int32_t _buycoins) {
  Buy(kEnemies, _name, _buycoins);
}

void PlayerSelection::BuyButton(const ShopItemKind& kind, int32_t index) {
  // Without the wallet keeper, or for a value that names no item, there is nothing to buy and
  // no key to write.
  if (!GameData::Instance) return;
  // A value such as 9 has no member in either enumeration and gives an empty name.
  const std::string name = kind.textOf(index);
  if (name.empty()) return;
  const int32_t price = (GameData::Instance.get()->*kind.getPrice)(name);
  (this->*kind.buy)(name, price);
}

// Relies on the caller having checked GameData::Instance, as BuyButton does.
void PlayerSelection::Buy(const ShopItemKind& kind, const std::string& name, int32_t price) {
  GameData& data = *GameData::Instance;
  // Any nonzero record counts as bought, so pressing the button again costs nothing.
  if ((data.*kind.getLock)(name) != 0) return;
  // A wallet equal to the price is enough: 300 coins buy an item at 300 and leave 0. A smaller one
  // opens the notice and changes no record.
  if (data.GetCoins() < price) {
    if (UiManagerNew::Instance) UiManagerNew::Instance->NotEnoughPanel()->SetActive(true);
    return;
  }
  (data.*kind.setLock)(name, 1);
  // SetCoins takes a change, hence the minus sign: 500 coins and a price of 300 leave 200. The
  // funds were checked above, so its floor at 0 does not swallow part of the price.
  data.SetCoins(-price);
  // departure: bought-shows-owned
  // The bought tile shows owned at once, not at the next lock check.
  LockCheck(kind);
}

bool PlayerSelection::Select(const ShopItemKind& kind, int32_t index) {
  if (!GameData::Instance) return false;
  GameData& data = *GameData::Instance;
  const std::string name = kind.textOf(index);
  // Selection needs a record of exactly 1, and the empty name is ruled out first so that no lookup
  // is made with a bare prefix.
  if (name.empty() || (data.*kind.getLock)(name) != 1) return false;
  (data.*kind.select)(index);
  LockCheck(kind);
  return true;
}

// Hides the icons of owned items; an icon is never shown again.
void PlayerSelection::LockCheck(const ShopItemKind& kind) {
  if (!GameData::Instance) return;
  GameData& data = *GameData::Instance;
  const auto& buttons = this->*kind.buttons;
  // Runs over the enumeration, not the vector, so there must be a button for each member; Validate
  // reports a wrong number.
  for (int32_t i = 0; i < kind.count(); ++i) {
    if ((data.*kind.getLock)(kind.textOf(i)) == 1) {
      buttons[static_cast<size_t>(i)]->node().child(2)->object().SetActive(false);
    }
  }
}

namespace {

// A wrong count does not end the check. With four buttons for six guns, the count is reported and
// the four are still examined one by one.
void CheckButtons(const std::vector<platform::Ref<platform::Button>>& buttons, int32_t count,
                  const char* field, std::vector<std::string>& problems) {
  if (buttons.size() != static_cast<size_t>(count)) {
    problems.push_back(std::string(field) + ": needs " + std::to_string(count) +
                       " buttons in enumeration order, has " + std::to_string(buttons.size()));
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    // The null test comes first so that the child count is read from a button that exists. Three
    // children are the minimum because LockCheck takes child 2, counting from 0.
    if (!buttons[i] || buttons[i]->node().childCount() < 3) {
      problems.push_back(std::string(field) + ": button " + std::to_string(i) +
                         " needs at least three children, child 2 being its lock icon");
    }
  }
}

}  // namespace

}  // namespace game
