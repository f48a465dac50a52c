#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/economy/game_data.h"
#include "platform/media/button.h"
#include "platform/media/canvas_layout.h"
#include "platform/media/image.h"
#include "platform/media/input.h"
#include "platform/media/pointer_router.h"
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
  // A finger tap at a canvas point, routed as the window routes it.
  void TapAt(glm::vec2 point) {
    router.Down(game.world(), game.runtime().input(), point, platform::kReferenceCanvas);
    router.Up(game.world(), game.runtime().input(), point, platform::kReferenceCanvas);
    game.Step();
  }
  glm::vec2 CentreOf(const std::string& path) {
    return platform::LayOutObject(game.At(path), platform::kReferenceCanvas).center();
  }
  GameFixture game;
  platform::PointerRouter router;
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

// The dimmed dialog is modal: a tap on the tile showing through it buys nothing, even once the
// wallet would cover the price; only the dialog's button answers.
TEST_F(MenuScenes, NotEnoughCoinsDialogSwallowsTapsOutsideItsButton) {
  const std::string tile = "Canvas/ShopPanel/GunPage/Tiles/Gun1";
  Open("Shop");
  Click("Canvas/Menu/Weapons");
  game.store().SetInt("Coins", 0);
  const glm::vec2 onTile = CentreOf(tile + "/Icon");
  TapAt(onTile);
  ASSERT_TRUE(game.At("Canvas/NotEnough").activeSelf());
  game.store().SetInt("Coins", 1000);
  TapAt(onTile);
  EXPECT_EQ(game.store().GetInt("Gun_LockUZI", 0), 0) << "the tap went through the dialog";
  EXPECT_EQ(game.store().GetInt("Coins", -1), 1000);
  EXPECT_TRUE(game.At("Canvas/NotEnough").activeSelf());
  TapAt(CentreOf("Canvas/NotEnough/Dialog/Close"));
  EXPECT_FALSE(game.At("Canvas/NotEnough").activeSelf());
  TapAt(onTile);
  EXPECT_EQ(game.store().GetInt("Gun_LockUZI", 0), 1) << "with the dialog closed the tile buys";
}

// A finger needs 88x88 reference pixels (44 points on a 2x phone) to hit a control reliably.
TEST_F(MenuScenes, EveryButtonIsAtLeastAFingerWide) {
  for (const char* scene : {"Shop", "Skins", "1"}) {
    const int index =
        std::isdigit(scene[0]) ? std::atoi(scene) : game.runtime().content()->FindScene(scene);
    game.Load(index);
    int buttons = 0;
    for (const auto& o : game.world().objects()) {
      if (!o || !o->Get<platform::Button>()) continue;
      ++buttons;
      const glm::vec2 size = platform::LayOutObject(*o, platform::kReferenceCanvas).size;
      EXPECT_GE(size.x, 88.0f) << scene << ": " << o->path();
      EXPECT_GE(size.y, 88.0f) << scene << ": " << o->path();
    }
    EXPECT_GT(buttons, 0) << scene;
  }
}

// On every tile the price stands clear of the padlock in its own colour, a tap on USE or just
// beside it never buys, and the rest of the tile does.
TEST_F(MenuScenes, ShopTilesKeepThePriceClearAndBuyOnlyAwayFromUse) {
  Open("Shop");
  const platform::World& world = game.world();
  auto tapTakenBy = [&](glm::vec2 p) {
    return platform::HitTestCanvas(world, platform::kReferenceCanvas, p).button;
  };
  for (const bool characters : {false, true}) {
    Click(characters ? "Canvas/Menu/Characters" : "Canvas/Menu/Weapons");
    for (int i = 0; i < (characters ? 7 : 6); ++i) {
      const std::string tile = characters ? "Canvas/ShopPanel/CharacterPage/Tiles/Character"
                                          : "Canvas/ShopPanel/GunPage/Tiles/Gun";
      const std::string at = tile + std::to_string(i);
      const auto rect = [&](const std::string& child) {
        return platform::LayOutObject(game.At(at + child), platform::kReferenceCanvas);
      };
      const platform::CanvasRect price = rect("/Lock/Price"), lock = rect("/Lock/Padlock");
      EXPECT_TRUE(price.max().y <= lock.min.y || lock.max().y <= price.min.y) << at;
      EXPECT_NE(game.Get<platform::TextLabel>(at + "/Lock/Price").color,
                game.Get<platform::Image>(at + "/Lock/Padlock").color)
          << at;

      platform::Button* buy = &game.Get<platform::Button>(at);
      platform::Button* use = &game.Get<platform::Button>(at + "/Use");
      const platform::CanvasRect u = rect("/Use");
      // Nothing is owned yet: the lock lies over USE, and its hint takes the tap.
      EXPECT_EQ(tapTakenBy(u.center()), &game.Get<platform::Button>(at + "/Lock/UseHint")) << at;
      EXPECT_NE(tapTakenBy(u.center()), use) << at;
      for (const glm::vec2 beside :
           {glm::vec2{u.min.x - 6, u.center().y}, glm::vec2{u.max().x + 6, u.center().y},
            glm::vec2{u.center().x, u.max().y + 6}, glm::vec2{u.center().x, u.min.y - 6}}) {
        EXPECT_NE(tapTakenBy(beside), buy) << at << " near miss at " << beside.x << "," << beside.y;
      }
      EXPECT_EQ(tapTakenBy(rect("/Icon").center()), buy) << at;
      EXPECT_EQ(tapTakenBy(price.center()), buy) << at;
    }
    Click("Canvas/ShopPanel/Back");
  }
}

// What a player can see change after a tap: the scene, what is shown, every label, the store.
struct Seen {
  int scene = -1;
  std::vector<std::pair<std::string, bool>> shown;
  std::vector<std::string> labels;
  std::vector<std::pair<std::string, int32_t>> store;
  bool operator==(const Seen&) const = default;
};

Seen SeenIn(GameFixture& game) {
  Seen seen;
  seen.scene = game.world().activeSceneIndex();
  for (const auto& o : game.world().objects()) {
    if (!o) continue;
    seen.shown.emplace_back(o->path(), o->activeInHierarchy());
    if (const auto* l = o->Get<platform::TextLabel>()) seen.labels.push_back(l->text());
  }
  seen.store = game.store().All();
  return seen;
}

// A menu state to play from: a scene opened on a fresh store, then these buttons clicked.
struct MenuState {
  const char* scene;
  std::vector<const char*> clicks;
};

// The state reached again on the same game: the scene reloaded with the wallet and the shop's
// items as a first visit finds them, then the clicks.
void Reach(GameFixture& game, const MenuState& state) {
  game.store().SetInt("level", 3);
  for (int i = 0; i < MemberCount<GunNames>(); ++i)
    game.store().SetInt("Gun_Lock" + TextOf<GunNames>(i), 0);
  for (int i = 0; i < MemberCount<EnemyNames>(); ++i) {
    game.store().SetInt("Enemy_Lock" + TextOf<EnemyNames>(i), 0);
  }
  game.store().SetInt("Coins", 0);
  game.Load(game.runtime().content()->FindScene(state.scene));
  game.Step();
  for (const char* path : state.clicks) {
    EXPECT_TRUE(game.Get<platform::Button>(path).Click()) << path;
    game.Step();
  }
}

// Every button a finger can reach on every menu panel answers its tap with something the
// player sees: a panel, a label, the wallet or another scene. Each tap starts from the state.
TEST(MenuAnswers, EveryReachableButtonOfEveryPanelAnswersATap) {
  const std::vector<MenuState> states = {
      {"Shop", {}},
      {"Shop", {"Canvas/Menu/Weapons"}},
      {"Shop", {"Canvas/Menu/Characters"}},
      {"Shop", {"Canvas/Menu/Weapons", "Canvas/ShopPanel/GunPage/Tiles/Gun5"}},
      {"Skins", {}},
      {"Skins", {"Canvas/Next"}},
  };
  GameFixture game;
  game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
  platform::PointerRouter router;
  for (const MenuState& state : states) {
    Reach(game, state);
    std::vector<std::string> reachable;
    for (const auto& o : game.world().objects()) {
      auto* b = o ? o->Get<platform::Button>() : nullptr;
      if (!b || !b->interactable() || !o->activeInHierarchy()) continue;
      const glm::vec2 at = platform::LayOutObject(*o, platform::kReferenceCanvas).center();
      if (platform::HitTestButton(game.world(), platform::kReferenceCanvas, at) == b) {
        reachable.push_back(o->path());
      }
    }
    EXPECT_FALSE(reachable.empty()) << state.scene;
    for (const std::string& path : reachable) {
      Reach(game, state);
      const Seen before = SeenIn(game);
      const glm::vec2 at =
          platform::LayOutObject(game.At(path), platform::kReferenceCanvas).center();
      router.Down(game.world(), game.runtime().input(), at, platform::kReferenceCanvas);
      router.Up(game.world(), game.runtime().input(), at, platform::kReferenceCanvas);
      game.Step(2);
      EXPECT_FALSE(SeenIn(game) == before) << state.scene << " after " << state.clicks.size()
                                           << " clicks: " << path << " answered nothing";
    }
  }
}

// USE on a tile not owned says what to do and buys nothing; the message goes by itself, and
// once the tile is bought the same spot selects.
TEST_F(MenuScenes, UseOnATileNotOwnedSaysToBuyItFirst) {
  const std::string tile = "Canvas/ShopPanel/GunPage/Tiles/Gun1";
  Open("Shop");
  Click("Canvas/Menu/Weapons");
  const glm::vec2 use = CentreOf(tile + "/Use");
  TapAt(use);
  EXPECT_TRUE(game.At("Canvas/UseHint").activeSelf());
  EXPECT_EQ(game.store().GetInt("Gun_LockUZI", 0), 0);
  EXPECT_EQ(game.store().GetInt("Gun", 0), 0);
  game.StepSeconds(3.0);
  EXPECT_FALSE(game.At("Canvas/UseHint").activeSelf());
  TapAt(CentreOf(tile + "/Icon"));
  EXPECT_FALSE(game.At(tile + "/Lock").activeSelf()) << "bought, the tile shows owned at once";
  TapAt(use);
  EXPECT_EQ(game.store().GetInt("Gun", 0), 1);
  EXPECT_FALSE(game.At("Canvas/UseHint").activeSelf());
}

// BACK on the shop's menu and in the garage returns to the level the player was on.
TEST_F(MenuScenes, BackFromTheMenusReturnsToTheStoredLevel) {
  for (const char* scene : {"Shop", "Skins"}) {
    game.store().SetInt("level", 3);
    Open(scene);
    const std::string back = std::string(scene) == "Shop" ? "Canvas/Menu/Back" : "Canvas/Back";
    TapAt(CentreOf(back));
    game.Step(2);
    EXPECT_EQ(game.world().activeSceneIndex(), 3) << scene;
    EXPECT_EQ(game.world().activeSceneName(), "3") << scene;
  }
}

}  // namespace
}  // namespace game
