/*
 * Finishes the first level of the game's real content from different saved progress, then collects
 * the reward shown on the complete panel. Progress and cash go into the store before the level
 * loads, LevelCompleted is called on the HUD, and the offer, the stored progress, the button and
 * the cash label are checked in turn.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "platform/media/button.h"
#include "platform/media/text_label.h"
#include "tests/common/game_fixture.h"

namespace game {
namespace {

using courier::testing::GameFixture;

struct RewardCase {
  const char* name;
  int32_t storedCleared;  // -1: none stored
  std::string offered;
  int32_t paid;
  int32_t clearedAfter, countAfter;
};

class LevelRewardTest : public ::testing::TestWithParam<RewardCase> {};

// The complete panel counts the level cleared and offers +25, or +75 the first time; the
// reward is paid once.
TEST_P(LevelRewardTest, CompletePanelCountsTheLevelAndPaysItsRewardOnce) {
  const RewardCase& c = GetParam();
  GameFixture game;
  game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
  if (c.storedCleared >= 0) {
    game.store().SetInt("LevelCleared", c.storedCleared);
    game.store().SetInt("LevelClearedCount", c.storedCleared);
  }
  game.store().SetInt("Cash", 10);
  game.Load(1);
  game.Step();
  ASSERT_TRUE(game.world().CallOperation(game.At("HUD"), "LevelCompleted", {}));
  // The panel opens after a delay, so time has to pass before its button can be used.
  game.StepSeconds(1.5);
  ASSERT_TRUE(game.At("HUD/CompletePanel").activeSelf());

  EXPECT_EQ(game.Get<platform::TextLabel>("HUD/CompletePanel/Card/RewardButton/Amount").text(),
            c.offered);
  EXPECT_EQ(game.store().GetInt("LevelCleared", -1), c.clearedAfter);
  EXPECT_EQ(game.store().GetInt("LevelClearedCount", -1), c.countAfter);
  auto& collect = game.Get<platform::Button>("HUD/CompletePanel/Card/RewardButton");
  EXPECT_TRUE(collect.Click());
  game.Step();
  // The cash check comes after this second click, so a double payment would show there too.
  EXPECT_FALSE(collect.Click()) << "collected once, the button is gone";
  EXPECT_EQ(game.store().GetInt("Cash", -1), 10 + c.paid);
  EXPECT_EQ(game.Get<platform::TextLabel>("HUD/Header/Cash/Label").text(),
            ": " + std::to_string(10 + c.paid));
}

// With 0 stored, level 1 is new: the offer is +75, cash goes from 10 to 85 and both keys become 1.
// With 3 stored it is a replay: +25, cash 35, and both keys stay 3.
INSTANTIATE_TEST_SUITE_P(Cases, LevelRewardTest,
                         ::testing::Values(RewardCase{"FreshStore", -1, "+75", 75, 1, 1},
                                           RewardCase{"FirstClear", 0, "+75", 75, 1, 1},
                                           RewardCase{"ClearedBefore", 1, "+25", 25, 1, 1},
                                           RewardCase{"LaterLevelCleared", 3, "+25", 25, 3, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
