#include <string>

#include <gtest/gtest.h>

#include "game/economy/game_data.h"
#include "platform/media/button.h"
#include "platform/media/text_label.h"
#include "tests/common/game_fixture.h"

namespace game {
namespace {

using courier::testing::GameFixture;

class MenuScenes : public ::testing::Test {
 protected:
  void SetUp() override { game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content"); }
  void Open(const char* scene) {
    game.Load(game.runtime().content()->FindScene(scene));
    game.Step();
  }
  void Click(const std::string& path) {
    EXPECT_TRUE(game.Get<platform::Button>(path).Click()) << path;
    game.Step();
  }
  GameFixture game;
};

// The skin bought and shown when play is pressed is the vehicle the level then shows.
TEST_F(MenuScenes, TheSkinChosenInTheGarageIsTheLevelsVehicle) {
  game.store().SetInt("Cash", 300);
  Open("Skins");
  Click("Canvas/Next");
  Click("Canvas/Buy");
  Click("Canvas/Play");
  ASSERT_EQ(game.world().activeSceneIndex(), 1);
  EXPECT_EQ(game.store().GetInt("SelectedDog", -1), 1);
  EXPECT_FALSE(game.At("VehicleRig/Vehicle/Skin0").activeSelf());
  EXPECT_TRUE(game.At("VehicleRig/Vehicle/Skin1").activeSelf());
}

// Every tile registers its price for two items; the shop's prices are laid out so that each
// tile shows what its item then costs.
TEST_F(MenuScenes, EveryShopTileShowsThePriceItsItemCosts) {
  Open("Shop");
  Click("Canvas/Menu/Weapons");
  for (int g = 0; g < 6; ++g) {
    const std::string tile = "Canvas/ShopPanel/GunPage/Tiles/Gun" + std::to_string(g);
    EXPECT_EQ(game.Get<platform::TextLabel>(tile + "/Lock/Price").text(),
              std::to_string(GameData::Instance->GetGunBuyCoins(TextOf<GunNames>(g))))
        << tile;
  }
  Click("Canvas/ShopPanel/Back");
  Click("Canvas/Menu/Characters");
  for (int c = 0; c < 7; ++c) {
    const std::string tile = "Canvas/ShopPanel/CharacterPage/Tiles/Character" + std::to_string(c);
    EXPECT_EQ(game.Get<platform::TextLabel>(tile + "/Lock/Price").text(),
              std::to_string(GameData::Instance->GetEnemyBuyCoins(TextOf<EnemyNames>(c))))
        << tile;
  }
}

TEST_F(MenuScenes, AGunBoughtAndUsedInTheShopIsShown) {
  Open("Shop");
  Click("Canvas/Menu/Weapons");
  Click("Canvas/ShopPanel/GunPage/Tiles/Gun1");
  Click("Canvas/ShopPanel/GunPage/Tiles/Gun1/Use");
  EXPECT_EQ(game.store().GetInt("Coins", -1), 300);
  EXPECT_EQ(game.Get<platform::TextLabel>("Canvas/CoinPanel/Coins").text(), "300");
  EXPECT_FALSE(game.At("Canvas/ShopPanel/GunPage/Tiles/Gun1/Lock").activeSelf());
  EXPECT_TRUE(game.At("GunRack/G1").activeSelf());
  EXPECT_TRUE(game.At("Players/P1").activeSelf());
  EXPECT_FALSE(game.At("Players/P0").activeSelf());
  Click("Canvas/ShopPanel/GunPage/Tiles/Gun5");
  EXPECT_TRUE(game.At("Canvas/NotEnough").activeSelf());
  Click("Canvas/NotEnough/Dialog/Close");
  EXPECT_FALSE(game.At("Canvas/NotEnough").activeSelf());
}

}  // namespace
}  // namespace game
