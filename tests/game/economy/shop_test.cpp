/*
 * Drives the shop scene through its UI manager and selection component, then checks the store's
 * coin and lock keys, the labels and which objects are shown. A test seeds the store, calls
 * Visit() so the scene loads with those values, then opens a page and buys or selects. Tiles put
 * their prices in the store on the first frame after their page is shown, so a test that relies on
 * a price needs a Step() between opening and buying. Ownership is one integer per item, read in
 * two ways: a 2 blocks a purchase but neither hides the lock nor permits selection.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/economy/game_data.h"
#include "game/economy/player_selection.h"
#include "game/economy/ui_manager_new.h"
#include "platform/media/button.h"
#include "platform/media/text_label.h"
#include "tests/common/game_fixture.h"

namespace game {
namespace {

using courier::testing::GameFixture;

// The item's enumeration value is appended to these prefixes: kGuns + "1" is the UZI's tile,
// kCharacters + "0" is GRAVESOUL's.
const std::string kGuns = "Canvas/ShopPanel/Guns/Gun";
const std::string kCharacters = "Canvas/ShopPanel/Characters/Enemy";

// The shop fixture prices the guns by their tiles at 100, 200, 300, 400, (M107: no tile price)
// and 600; the characters at 50 per step from 50, except GRAVESOUL, which the M1911 tile
// priced first at 100 through its default `enemyName`.
class ShopTest : public ::testing::Test {
 protected:
  void SetUp() override { game.UseScenes({"economy/shop.json", "economy/level_one.json"}); }
  // Loads scene 0, the shop, and runs one frame. Store keys that the scene must find on arrival
  // have to be written before this call.
  void Visit() {
    game.Load(0);
    game.Step();
  }
  UiManagerNew& Ui() { return game.Get<UiManagerNew>("Ui"); }
  PlayerSelection& Selection() { return game.Get<PlayerSelection>("Selection"); }
  // Reads the object's own flag, not its parents', so a lock can be checked while the page holding
  // it is hidden.
  bool Shown(const std::string& path) { return game.At(path).activeSelf(); }
  bool LockShown(const std::string& tile) { return Shown(tile + "/Lock"); }
  std::string Label(const std::string& path) { return game.Get<platform::TextLabel>(path).text(); }
  // The -1 fallback tells a missing wallet key from an empty wallet.
  int32_t Coins() { return game.store().GetInt("Coins", -1); }
  std::vector<bool> ShownUnder(const std::string& prefix, int count) {
    std::vector<bool> shown;
    for (int i = 0; i < count; ++i) shown.push_back(Shown(prefix + std::to_string(i)));
    return shown;
  }
  GameFixture game;
};

TEST_F(ShopTest, FreshStoreFirstVisitHidesNoLockAndShowsTheFirstGun) {
  Visit();
  for (int g = 0; g < 6; ++g) EXPECT_TRUE(LockShown(kGuns + std::to_string(g))) << g;
  for (int c = 0; c < 7; ++c) EXPECT_TRUE(LockShown(kCharacters + std::to_string(c))) << c;
  // With no "Gun" key stored, the model of gun 0 is the one shown.
  EXPECT_EQ(ShownUnder("GunModels/G", 6),
            (std::vector<bool>{true, false, false, false, false, false}));
  EXPECT_EQ(Label("Canvas/Coins"), "500");
}

// The stored price and the label may differ. The UZI's key already holds 50, so its tile's 200 is
// not stored, yet the tile still shows "200". GRAVESOUL likewise keeps the M1911 tile's 100 while
// its own tile shows "50".
TEST_F(ShopTest, TilesRegisterTheFirstPriceButShowTheirOwn) {
  game.store().SetInt("Gun_Coin_UZI", 50);
  Visit();
  // A tile registers on its first frame, which comes when its page is first shown.
  EXPECT_FALSE(game.store().HasKey("Gun_Coin_AK47"));
  Ui().ShopWeaponButton();
  game.Step();
  EXPECT_EQ(game.store().GetInt("Gun_Coin_UZI", -1), 50);
  EXPECT_EQ(game.store().GetInt("Gun_Coin_AK47", -1), 400);
  EXPECT_EQ(game.store().GetInt("Enemy_Coin_GRAVESOUL", -1), 100) << "the M1911 tile's default";
  // A tile without a price leaves the key absent rather than storing 0; the "noPriceRegistered"
  // case below shows what such a gun costs.
  EXPECT_FALSE(game.store().HasKey("Gun_Coin_M107"));
  EXPECT_EQ(Label(kGuns + "1/Lock/Price"), "200");
  Ui().ShopCharacterButton();
  game.Step();
  EXPECT_EQ(Label(kCharacters + "0/Lock/Price"), "50");
  EXPECT_EQ(game.store().GetInt("Enemy_Coin_GRAVESOUL", -1), 100) << "the first price stays";
  EXPECT_EQ(game.store().GetInt("Enemy_Coin_SLAUGHTER", -1), 350);
}

// One click on a tile. `bought` and `notEnough` are both false for an item already owned: the
// click is then ignored without opening the panel.
struct BuyCase {
  const char* what;
  bool character;
  int index;
  // Empty leaves the lock key out of the store, while 0 writes it; both must count as not owned.
  std::optional<int32_t> lockBefore;
  int32_t coins;
  bool bought;
  int32_t coinsAfter;
  bool notEnough;
};

class ShopBuy : public ShopTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(ShopBuy, BuysOnlyWhatIsNotOwnedAndAffordable) {
  const BuyCase& c = GetParam();
  const std::string name = c.character ? TextOf<EnemyNames>(c.index) : TextOf<GunNames>(c.index);
  const std::string lockKey = (c.character ? "Enemy_Lock" : "Gun_Lock") + name;
  const std::string tile = (c.character ? kCharacters : kGuns) + std::to_string(c.index);
  // Written before the visit, since the locks are already checked against the store on arrival.
  if (c.lockBefore) game.store().SetInt(lockKey, *c.lockBefore);
  Visit();
  // Written after the visit, so the case's amount replaces the 500 coins a fresh shop starts with.
  game.store().SetInt("Coins", c.coins);
  if (c.character) {
    Ui().ShopCharacterButton();
  } else {
    Ui().ShopWeaponButton();
  }
  game.Step();  // the page's tiles register their prices on their first frame

  // Clicking the tile's own button also tests that the scene wires it to the right item, which a
  // direct call to PlayerSelection would not.
  EXPECT_TRUE(game.Get<platform::Button>(tile).Click());

  // A refused click must leave the old value as it was: a lock of 2 stays 2, and an absent key
  // still reads as 0.
  EXPECT_EQ(game.store().GetInt(lockKey, 0), c.bought ? 1 : c.lockBefore.value_or(0));
  EXPECT_EQ(Coins(), c.coinsAfter);
  EXPECT_EQ(Shown("Canvas/NotEnough"), c.notEnough);
  // A bought item shows owned at once; an item left unbought keeps its lock.
  EXPECT_EQ(LockShown(tile), !c.bought && c.lockBefore.value_or(0) != 1);
  // The cases write the wallet straight to the store, so the label is compared only after a
  // purchase.
  if (c.bought) {
    EXPECT_EQ(Label("Canvas/Coins"), std::to_string(c.coinsAfter));
  }
}

// Gun 1 costs 200: 500 coins leave 300, 200 leave 0, and 150 are too few. Gun 4 has no registered
// price and so costs 0, which an empty wallet covers. Character 1 costs 100, leaving 400 of 500.
// The names become test name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    PlayerSelection, ShopBuy,
    ::testing::Values(BuyCase{"affordable", false, 1, std::nullopt, 500, true, 300, false},
                      BuyCase{"tooFewCoins", false, 1, std::nullopt, 150, false, 150, true},
                      BuyCase{"exactCoins", false, 1, std::nullopt, 200, true, 0, false},
                      BuyCase{"noPriceRegistered", false, 4, std::nullopt, 0, true, 0, false},
                      BuyCase{"alreadyOwned", false, 3, 1, 1000, false, 1000, false},
                      BuyCase{"anyNonZeroLockIsOwned", false, 3, 2, 1000, false, 1000, false},
                      BuyCase{"lockZeroIsNotOwned", false, 2, 0, 300, true, 0, false},
                      BuyCase{"character", true, 1, std::nullopt, 500, true, 400, false},
                      // Opened first, the character page's own tile prices GRAVESOUL.
                      BuyCase{"characterPricedByTheFirstTileShown", true, 0, std::nullopt, 80, true,
                              30, false},
                      BuyCase{"characterOwned", true, 6, 1, 50, false, 50, false}),
    [](const auto& info) { return std::string(info.param.what); });

// Leaving the page and opening it again runs past the moment of purchase, so the lock must stay
// hidden on the stored value too. Gun 0 shows that no other tile's lock went with it.
TEST_F(ShopTest, TheBoughtGunsLockHidesAtOnceAndStaysHidden) {
  Visit();
  Ui().ShopWeaponButton();
  Selection().BuyGunButton(1);
  EXPECT_FALSE(LockShown(kGuns + "1"));
  EXPECT_TRUE(LockShown(kGuns + "0"));
  Ui().ShopBackButton();
  Ui().ShopWeaponButton();
  EXPECT_FALSE(LockShown(kGuns + "1"));
  EXPECT_TRUE(LockShown(kGuns + "0"));
}

TEST_F(ShopTest, OwnedItemsShowNoLockOnArrival) {
  game.store().SetInt("Gun_LockAK47", 1);
  game.store().SetInt("Gun_LockUZI", 2);  // owned for buying, but not for the lock check
  game.store().SetInt("Enemy_LockBLOODFANG", 1);
  Visit();
  EXPECT_FALSE(LockShown(kGuns + "3"));
  EXPECT_TRUE(LockShown(kGuns + "1"));
  EXPECT_FALSE(LockShown(kCharacters + "5"));
  EXPECT_TRUE(LockShown(kCharacters + "0"));
}

TEST_F(ShopTest, CloseButtonHidesTheNotEnoughPanel) {
  Visit();
  Ui().ShopWeaponButton();
  // Lets tile 5 register its price of 600. Without this frame the gun would have no price, cost
  // nothing and be bought, and the panel would not open.
  game.Step();
  game.store().SetInt("Coins", 10);
  Selection().BuyGunButton(5);
  ASSERT_TRUE(Shown("Canvas/NotEnough"));
  EXPECT_EQ(Ui().NotEnoughPanel().get(), &game.At("Canvas/NotEnough"));
  Ui().CloseButton();
  EXPECT_FALSE(Shown("Canvas/NotEnough"));
  EXPECT_EQ(Coins(), 10);
}

// The six guns are 0 to 5, so 6 is the first value past the end and -1 lies before the start. The
// bare "Gun_Lock" and "Enemy_Lock" keys are what a purchase with an empty item name would write.
TEST_F(ShopTest, AValueOutsideTheEnumerationBuysNothing) {
  Visit();
  Selection().BuyGunButton(6);
  Selection().BuyEnemyButton(-1);
  Selection().SelectGunButton(6);
  EXPECT_EQ(Coins(), 500);
  EXPECT_FALSE(game.store().HasKey("Gun_Lock"));
  EXPECT_FALSE(game.store().HasKey("Enemy_Lock"));
  EXPECT_FALSE(game.store().HasKey("Gun"));
}

class ShopSelectGun : public ShopTest, public ::testing::WithParamInterface<int> {};

// Looks at the chosen gun's model alone, because gun 0's model is shown on arrival and stays; the
// player models must match exactly.
TEST_P(ShopSelectGun, ShowsTheGunModelAndOnlyItsPlayerModel) {
  const int g = GetParam();
  for (int i = 0; i < 6; ++i) game.store().SetInt("Gun_Lock" + TextOf<GunNames>(i), 1);
  Visit();
  Selection().SelectGunButton(g);
  EXPECT_EQ(game.store().GetInt("Gun", -1), g);
  EXPECT_TRUE(Shown("GunModels/G" + std::to_string(g)));
  std::vector<bool> players(6, false);
  players[static_cast<size_t>(g)] = true;
  EXPECT_EQ(ShownUnder("Players/P", 6), players);
}

INSTANTIATE_TEST_SUITE_P(PlayerSelection, ShopSelectGun, ::testing::Range(0, 6));

// The stored gun 1 is shown on arrival, then selecting 0 and 3 adds their models, which leaves 0,
// 1 and 3 shown. Player models replace one another, so just the last, 3, remains.
TEST_F(ShopTest, EarlierGunModelsStayShown) {
  game.store().SetInt("Gun_LockM1911", 1);
  game.store().SetInt("Gun_LockAK47", 1);
  game.store().SetInt("Gun", 1);
  Visit();
  Selection().SelectGunButton(0);
  Selection().SelectGunButton(3);
  EXPECT_EQ(ShownUnder("GunModels/G", 6),
            (std::vector<bool>{true, true, false, true, false, false}));
  EXPECT_EQ(ShownUnder("Players/P", 6),
            (std::vector<bool>{false, false, false, true, false, false}));
}

// Selecting needs a lock of exactly 1: the UZI's 2 is refused just like gun 2 and character 3,
// which have no lock key at all.
TEST_F(ShopTest, SelectingWhatIsNotOwnedChangesNothing) {
  game.store().SetInt("Gun_LockUZI", 2);
  Visit();
  Selection().SelectGunButton(1);
  Selection().SelectGunButton(2);
  Selection().SelectEnemyButton(3);
  EXPECT_FALSE(game.store().HasKey("Gun"));
  EXPECT_FALSE(game.store().HasKey("Enemy"));
  EXPECT_EQ(ShownUnder("GunModels/G", 6),
            (std::vector<bool>{true, false, false, false, false, false}));
  EXPECT_EQ(ShownUnder("Players/P", 6),
            (std::vector<bool>{true, false, false, false, false, false}));
}

TEST_F(ShopTest, SelectingAnOwnedCharacterStoresItAndChecksTheLocks) {
  Visit();
  // Owned since the shop opened, so only the selection's lock check can hide its lock.
  game.store().SetInt("Enemy_Lock" + TextOf<EnemyNames>(2), 1);
  EXPECT_TRUE(LockShown(kCharacters + "2"));
  Selection().SelectEnemyButton(2);
  EXPECT_EQ(game.store().GetInt("Enemy", -1), 2);
  EXPECT_FALSE(LockShown(kCharacters + "2"));
}

// Gun 4 has no lock key here: the stored selection is shown on arrival without a check that it is
// owned.
TEST_F(ShopTest, TheSpawnerShowsTheStoredGun) {
  game.store().SetInt("Gun", 4);
  Visit();
  EXPECT_EQ(ShownUnder("GunModels/G", 6),
            (std::vector<bool>{false, false, false, false, true, false}));
}

// Back hides the shop panel but not the page inside it. Opening weapons after characters therefore
// brings Characters back and leaves Guns hidden, so a test that needs the gun page must open it
// first.
TEST_F(ShopTest, PanelsSwitchAndTheCharacterPageStays) {
  Visit();
  Ui().ShopWeaponButton();
  EXPECT_FALSE(Shown("Canvas/Menu"));
  EXPECT_TRUE(Shown("Canvas/ShopPanel"));
  EXPECT_TRUE(Shown("Canvas/ShopPanel/Guns"));
  Ui().ShopCharacterButton();
  EXPECT_FALSE(Shown("Canvas/ShopPanel/Guns"));
  EXPECT_TRUE(Shown("Canvas/ShopPanel/Characters"));
  Ui().ShopBackButton();
  EXPECT_TRUE(Shown("Canvas/Menu"));
  EXPECT_FALSE(Shown("Canvas/ShopPanel"));
  Ui().ShopWeaponButton();
  EXPECT_TRUE(Shown("Canvas/ShopPanel"));
  EXPECT_FALSE(Shown("Canvas/ShopPanel/Guns"));
  EXPECT_TRUE(Shown("Canvas/ShopPanel/Characters"));
}

TEST_F(ShopTest, PlayOpensSceneOne) {
  Visit();
  Ui().Play();
  // The scene index is read after a frame, once the requested load has taken place; 1 is the
  // second file listed in SetUp().
  game.Step();
  EXPECT_EQ(game.world().activeSceneIndex(), 1);
}

}  // namespace
}  // namespace game
