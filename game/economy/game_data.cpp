/*
 * Keeps the shop's records as integers in the persistent store, under keys made of a prefix and an
 * item's name. Guns and characters have parallel sets of ownership, price and selection records.
 * The component itself holds no balances or records, so each getter reads the store afresh.
 * Changes to the wallet go through SetCoins, which also refreshes the coin label.
 */
#include "game/economy/game_data.h"

#include <algorithm>
#include <limits>

#include "game/economy/ui_manager_new.h"
#include "platform/core/world.h"
#include "platform/store/store.h"

// The table is built on the first call and shared afterwards. Names and values must match the
// enumeration in the header, since TextOf turns a value into a store key through it.
const platform::EnumDef& platform::EnumTraits<game::GunNames>::Def() {
  static const EnumDef def{
      "GunNames",
      {{"M1911", 0}, {"UZI", 1}, {"BENELLI_M4", 2}, {"AK47", 3}, {"M107", 4}, {"M4_8", 5}}};
  return def;
}

const platform::EnumDef& platform::EnumTraits<game::EnemyNames>::Def() {
  static const EnumDef def{"EnemyNames",
                           {{"GRAVESOUL", 0},
                            {"DREADBORN", 1},
                            {"DEATHWHISPER", 2},
                            {"HELLSCORCH", 3},
                            {"NETHERBLADE", 4},
                            {"BLOODFANG", 5},
                            {"SLAUGHTER", 6}}};
  return def;
}

namespace game {

namespace {
// The lock prefixes have no trailing underscore but the coin prefixes do: "Gun_LockUZI" and
// "Gun_Coin_UZI". Changing a prefix would cut players off from records already saved.
constexpr std::string_view kGunLock = "Gun_Lock";
constexpr std::string_view kGunCoin = "Gun_Coin_";
constexpr std::string_view kEnemyLock = "Enemy_Lock";
constexpr std::string_view kEnemyCoin = "Enemy_Coin_";

std::string KeyOf(std::string_view prefix, const std::string& name);
void SetIfAbsent(platform::Store& store, const std::string& key, int32_t value);
}  // namespace

platform::Ref<GameData> GameData::Instance;

platform::ClassDef GameData::Describe() {
  return platform::Describe<GameData>(
             "GameData",
             "Adds 500 \"Coins\" on its first frame and holds the gun and character records.")
      .Op("SetGun", &GameData::SetGun)
      .Op("SetEnemy", &GameData::SetEnemy)
      .Op("SetCoins", &GameData::SetCoins);
}

void GameData::OnCreated() {
  Instance = this;
  const std::string first = TextOf<GunNames>(0);
  // The test for the key keeps a 1 written by an earlier purchase from being reset to 0.
  if (!world().Get<platform::Store>().HasKey(KeyOf(kGunLock, first))) SetGunLock(first, 0);
}

void GameData::OnStart() {
  // Added to the stored wallet rather than replacing it: 120 coins become 620.
  SetCoins(500);
}

void GameData::SetGun(int32_t index) {
  world().Get<platform::Store>().SetInt("Gun", index);
}

int32_t GameData::GetGun() {
  return world().Get<platform::Store>().GetInt("Gun", 0);
}

// Despite the name, 1 means owned and 0 not yet owned; the shop writes 1 on a purchase.
void GameData::SetGunLock(const std::string& _gunName, int32_t index) {
  world().Get<platform::Store>().SetInt(KeyOf(kGunLock, _gunName), index);
}

int32_t GameData::GetGunLock(const std::string& _gunName) {
  return world().Get<platform::Store>().GetInt(KeyOf(kGunLock, _gunName), 0);
}

// The first price recorded stays: after 300 is stored, a call with 400 changes nothing.
void GameData::SetGunBuyCoins(const std::string& _gunName, int32_t _coins) {
  SetIfAbsent(world().Get<platform::Store>(), KeyOf(kGunCoin, _gunName), _coins);
}

int32_t GameData::GetGunBuyCoins(const std::string& _gunName) {
  return world().Get<platform::Store>().GetInt(KeyOf(kGunCoin, _gunName), 0);
}

// Stores the index as given; the shop checks that it names an owned character before calling.
void GameData::SetEnemy(int32_t index) {
  world().Get<platform::Store>().SetInt("Enemy", index);
}

int32_t GameData::GetEnemy() {
  return world().Get<platform::Store>().GetInt("Enemy", 0);
}

void GameData::SetEnemyLock(const std::string& _enemyName, int32_t index) {
  world().Get<platform::Store>().SetInt(KeyOf(kEnemyLock, _enemyName), index);
}

int32_t GameData::GetEnemyLock(const std::string& _enemyName) {
  return world().Get<platform::Store>().GetInt(KeyOf(kEnemyLock, _enemyName), 0);
}

void GameData::SetEnemyBuyCoins(const std::string& _enemyName, int32_t _coins) {
  SetIfAbsent(world().Get<platform::Store>(), KeyOf(kEnemyCoin, _enemyName), _coins);
}

int32_t GameData::GetEnemyBuyCoins(const std::string& _enemyName) {
  return world().Get<platform::Store>().GetInt(KeyOf(kEnemyCoin, _enemyName), 0);
}

void GameData::SetCoins(int32_t _coins) {
  // departure: wallet-cap
  // Summed wide and capped, so that a huge stored wallet cannot wrap around to a negative one.
  const int64_t sum = int64_t{GetCoins()} + _coins;
  // The lower bound keeps the wallet from going negative: 100 coins with a change of -250 leave 0,
  // not -150.
  const int64_t kept = std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max());
  world().Get<platform::Store>().SetInt("Coins", static_cast<int32_t>(kept));
  // A scene without the coin label (content that breaks the shop's rule) skips the refresh
  // instead of crashing.
  if (UiManagerNew::Instance) UiManagerNew::Instance->SetCoinText();
}

int32_t GameData::GetCoins() {
  return world().Get<platform::Store>().GetInt("Coins", 0);
}

namespace {

// An empty name would yield the bare prefix as a key, which is why the shop turns away values that
// name no item.
std::string KeyOf(std::string_view prefix, const std::string& name) {
  return std::string(prefix) + name;
}

void SetIfAbsent(platform::Store& store, const std::string& key, int32_t value) {
  if (!store.HasKey(key)) store.SetInt(key, value);
}

}  // namespace

}  // namespace game
