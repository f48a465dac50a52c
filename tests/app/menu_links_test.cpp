// The menu scenes have no number in the scene list; the level's header buttons reach them by
// name, and their play buttons lead back into the levels.
#include <gtest/gtest.h>

#include "platform/media/button.h"
#include "tests/common/game_fixture.h"

namespace courier::testing {
namespace {

TEST(MenuLinks, HeaderButtonsOpenTheMenusAndPlayLeadsBack) {
  struct Case {
    const char* button;
    const char* menu;
  };
  for (const Case c :
       {Case{"HUD/Header/SkinsButton", "Skins"}, Case{"HUD/Header/ShopButton", "Shop"}}) {
    GameFixture game;
    game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
    game.Load(1);
    game.Step();
    ASSERT_TRUE(game.Get<platform::Button>(c.button).Click()) << c.button;
    game.Step();
    EXPECT_EQ(game.world().activeSceneName(), c.menu);
    EXPECT_GE(game.world().activeSceneIndex(), game.world().sceneCount())
        << "a menu is not one of the numbered scenes";

    platform::Button* play = nullptr;
    for (const auto& o : game.world().objects()) {
      auto* b = o ? o->Get<platform::Button>() : nullptr;
      if (b && o->activeInHierarchy() && (b->onClick == "Play" || b->onClick == "playGame")) {
        play = b;
      }
    }
    ASSERT_NE(play, nullptr) << c.menu << " has a play button";
    ASSERT_TRUE(play->Click());
    game.Step();
    EXPECT_EQ(game.world().activeSceneIndex(), 1) << "play opens the first level";
  }
}

}  // namespace
}  // namespace courier::testing
