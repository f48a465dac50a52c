/*
 * Checks the wallet, price, lock and selection rules of GameData by comparing its answers with the
 * raw integers in the store and the text of the coin label. A test prepares the store, loads a
 * scene and steps one frame, then acts through GameData::Instance. Loading the scene itself adds
 * 500 coins, so a test that needs an exact balance writes it after the visit or counts the 500 in.
 */
#include "game/economy/game_data.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/media/text_label.h"
#include "tests/common/game_fixture.h"

namespace game {
namespace {

using courier::testing::GameFixture;

class CoinWallet : public ::testing::Test {
 protected:
  void SetUp() override { game.UseScenes({"economy/shop.json", "economy/level_one.json"}); }
  void Visit() {
    game.Load(0);
    game.Step();
  }
  // Tiles register their prices on their first frame, when their page is first shown.
  void VisitAndOpenBothPages() {
    Visit();
    game.world().CallOperation(game.At("Ui"), "ShopWeaponButton", {});
    game.Step();
    game.world().CallOperation(game.At("Ui"), "ShopCharacterButton", {});
    game.Step();
  }
  // The default of -1 tells a missing key from a stored 0, which is a valid balance.
  int32_t Coins() { return game.store().GetInt("Coins", -1); }
  std::string CoinLabel() { return game.Get<platform::TextLabel>("Canvas/Coins").text(); }
  GameFixture game;
};

TEST_F(CoinWallet, FreshStoreFirstVisitHolds500AndAnUnownedM1911) {
  Visit();
  EXPECT_EQ(Coins(), 500);
  EXPECT_EQ(CoinLabel(), "500");
  EXPECT_TRUE(game.store().HasKey("Gun_LockM1911"));
  EXPECT_EQ(game.store().GetInt("Gun_LockM1911", -1), 0);
  EXPECT_EQ(GameData::Instance->GetGunLock("M1911"), 0);
  // A gun without a key also reads 0; the next check shows that neither the visit nor this read
  // writes one.
  EXPECT_EQ(GameData::Instance->GetGunLock("AK47"), 0);
  EXPECT_FALSE(game.store().HasKey("Gun_LockAK47"));
}

TEST_F(CoinWallet, EveryVisitAdds500ToWhatIsStored) {
  game.store().SetInt("Coins", 120);
  Visit();
  EXPECT_EQ(Coins(), 620);
  EXPECT_EQ(CoinLabel(), "620");
  Visit();
  EXPECT_EQ(Coins(), 1120);
  EXPECT_EQ(CoinLabel(), "1120");
}

TEST_F(CoinWallet, CreationNeverResetsAnOwnedM1911) {
  // Stored before the visit, so creation finds a lock already there and must not replace it with
  // the 0 that a fresh store gets.
  game.store().SetInt("Gun_LockM1911", 1);
  Visit();
  EXPECT_EQ(game.store().GetInt("Gun_LockM1911", -1), 1);
}

// `change` is added to `stored` and the sum is held between 0 and the int32_t maximum: 500 - 700
// gives 0, not -200.
struct ChangeCase {
  int32_t stored;
  int32_t change;
  int32_t after;
};

class CoinWalletChange : public CoinWallet, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(CoinWalletChange, NeverGoesBelowZeroAndRefreshesTheLabel) {
  Visit();
  // Written after the visit, which left 500 in the store. The case {0, 250, 250} thus shows that
  // the change applies to the stored value, not to a remembered one.
  game.store().SetInt("Coins", GetParam().stored);
  GameData::Instance->SetCoins(GetParam().change);
  EXPECT_EQ(Coins(), GetParam().after);
  EXPECT_EQ(CoinLabel(), std::to_string(GetParam().after));
}

// The top of the range holds instead of wrapping around to a negative wallet.
INSTANTIATE_TEST_SUITE_P(GameData, CoinWalletChange,
                         ::testing::Values(ChangeCase{500, -700, 0}, ChangeCase{500, -500, 0},
                                           ChangeCase{500, -200, 300}, ChangeCase{0, 250, 250},
                                           ChangeCase{std::numeric_limits<int32_t>::max() - 10, 500,
                                                      std::numeric_limits<int32_t>::max()}));

TEST_F(CoinWallet, TheFirstRegisteredPriceStays) {
  VisitAndOpenBothPages();
  GameData& data = *GameData::Instance;
  data.SetGunBuyCoins("BENELLI_M4", 999);  // a tile registered 300 on its first frame
  EXPECT_EQ(data.GetGunBuyCoins("BENELLI_M4"), 300);
  // M107 has no tile price and reads 0. That 0 does not count as registered: the 300 set next is
  // accepted, and the later 150 is not.
  EXPECT_EQ(data.GetGunBuyCoins("M107"), 0);
  data.SetGunBuyCoins("M107", 300);
  data.SetGunBuyCoins("M107", 150);
  EXPECT_EQ(data.GetGunBuyCoins("M107"), 300);
  data.SetEnemyBuyCoins("SLAUGHTER", 1);
  EXPECT_EQ(data.GetEnemyBuyCoins("SLAUGHTER"), 350);
}

TEST_F(CoinWallet, SelectionsAndLocksLiveUnderTheirKeys) {
  VisitAndOpenBothPages();
  GameData& data = *GameData::Instance;
  EXPECT_EQ(data.GetGun(), 0);
  EXPECT_EQ(data.GetEnemy(), 0);
  data.SetGun(3);
  data.SetEnemy(6);
  data.SetEnemyLock("BLOODFANG", 1);
  data.SetGunLock("UZI", 1);
  EXPECT_EQ(game.store().GetInt("Gun", -1), 3);
  EXPECT_EQ(game.store().GetInt("Enemy", -1), 6);
  EXPECT_EQ(game.store().GetInt("Enemy_LockBLOODFANG", -1), 1);
  EXPECT_EQ(game.store().GetInt("Gun_LockUZI", -1), 1);
  EXPECT_EQ(data.GetEnemyLock("BLOODFANG"), 1);
  EXPECT_EQ(game.store().GetInt("Gun_Coin_UZI", -1), 200);
  EXPECT_EQ(game.store().GetInt("Enemy_Coin_DREADBORN", -1), 100);
}

// Both wallets add to the same stored key, 0 + 500 + 500 = 1000, and the label must show the final
// sum.
TEST(GameData, TheLastCreatedIsTheInstanceAndEachAdds500) {
  GameFixture game;
  game.UseScenes({"economy/two_wallets.json"});
  game.Load(0);
  game.Step();
  EXPECT_EQ(GameData::Instance.get(), game.At("DataB").Get<GameData>());
  EXPECT_EQ(game.store().GetInt("Coins", -1), 1000);
  EXPECT_EQ(game.Get<platform::TextLabel>("Canvas/Coins").text(), "1000");
}

TEST(GameData, TextFormsAreTheMemberNames) {
  const char* guns[] = {"M1911", "UZI", "BENELLI_M4", "AK47", "M107", "M4_8"};
  const char* enemies[] = {"GRAVESOUL",   "DREADBORN", "DEATHWHISPER", "HELLSCORCH",
                           "NETHERBLADE", "BLOODFANG", "SLAUGHTER"};
  for (int32_t g = 0; g < 6; ++g) EXPECT_EQ(TextOf<GunNames>(g), guns[g]);
  for (int32_t c = 0; c < 7; ++c) EXPECT_EQ(TextOf<EnemyNames>(c), enemies[c]);
  // One past the last gun and one before the first enemy, so both ends of the range are covered.
  EXPECT_EQ(TextOf<GunNames>(6), "");
  EXPECT_EQ(TextOf<EnemyNames>(-1), "");
}

}  // namespace
}  // namespace game
