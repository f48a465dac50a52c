/*
 * Loads level scenes with chosen store values and checks which car model shows, which progress
 * keys appear and what LevelCleared does. A level's first frame picks the car from "SelectedDog"
 * and creates the two cleared keys at 0 when they are absent, so the store is filled before Play,
 * which loads and steps one frame. LevelCleared then compares the active scene with the stored
 * furthest level, writes progress only when it is new, and moves to the next scene either way.
 */
#include "game/flow/player_selected.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "tests/common/game_fixture.h"

namespace game {
namespace {

using courier::testing::GameFixture;

// A loader and three levels, each level with three car models and a PlayerSelected.
class PlayerSelectedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.UseScenes({"flow/seq_loader.json", "flow/seq_level1.json", "flow/seq_level2.json",
                    "flow/seq_level3.json"});
  }
  void Play(int level) {
    game.Load(level);
    game.Step();
  }
  // Flags come in model order, so a case's list compares index by index.
  std::vector<bool> CarsShown() {
    std::vector<bool> shown;
    for (const char* car : {"Cars/Car0", "Cars/Car1", "Cars/Car2"}) {
      shown.push_back(game.At(car).activeSelf());
    }
    return shown;
  }
  void CallLevelCleared() {
    game.world().CallOperation(game.At("Flow"), "LevelCleared", platform::OpArg{});
  }
  GameFixture game;
};

struct CarCase {
  // nullopt leaves the key absent
  std::optional<int32_t> selectedDog;
  std::vector<bool> shown;
};

class PlayerSelectedCar : public PlayerSelectedTest,
                          public ::testing::WithParamInterface<CarCase> {};

TEST_P(PlayerSelectedCar, ShowsOnlyTheStoredCar) {
  if (GetParam().selectedDog) game.store().SetInt("SelectedDog", *GetParam().selectedDog);
  Play(1);
  EXPECT_EQ(CarsShown(), GetParam().shown);
}

// An index this level has no model for (written by a selector with more skins) shows model 0.
INSTANTIATE_TEST_SUITE_P(PlayerSelected, PlayerSelectedCar,
                         ::testing::Values(CarCase{std::nullopt, {true, false, false}},
                                           CarCase{0, {true, false, false}},
                                           CarCase{2, {false, false, true}},
                                           CarCase{5, {true, false, false}},
                                           CarCase{-1, {true, false, false}}));

TEST_F(PlayerSelectedTest, FirstFrameCreatesTheClearedKeysOnlyWhenAbsent) {
  Play(1);
  EXPECT_TRUE(game.store().HasKey("LevelCleared"));
  // The default of -1 tells an absent key apart from a stored 0.
  EXPECT_EQ(game.store().GetInt("LevelCleared", -1), 0);
  EXPECT_EQ(game.store().GetInt("LevelClearedCount", -1), 0);

  game.store().SetInt("LevelCleared", 2);
  game.store().SetInt("LevelClearedCount", 4);
  // Another scene brings a new first frame, which must leave the values 2 and 4 alone.
  Play(2);
  EXPECT_EQ(game.store().GetInt("LevelCleared", -1), 2);
  EXPECT_EQ(game.store().GetInt("LevelClearedCount", -1), 4);
}

struct ClearedCase {
  const char* what;
  int32_t storedCleared;
  int32_t storedCount;
  int scene;
  int32_t cleared;
  int32_t count;
  std::vector<std::string> log;
  int next;
};

class PlayerSelectedCleared : public PlayerSelectedTest,
                              public ::testing::WithParamInterface<ClearedCase> {};

// Scene 3 after a stored 1 is new: the furthest level becomes 3, the scene's own index and not 1 +
// 1, the count goes from 7 to 8, and index 4 leads to the loader. Scene 2 after a stored 2 is not
// new, so store and log stay as they are, yet scene 3 opens.
TEST_P(PlayerSelectedCleared, RecordsOnlyANewFurthestLevelAndMovesOn) {
  const ClearedCase& c = GetParam();
  game.store().SetInt("LevelCleared", c.storedCleared);
  game.store().SetInt("LevelClearedCount", c.storedCount);
  Play(c.scene);
  game.world().SetTimeScale(0.0f);
  // Drops lines logged while loading, so the exact comparison below sees only what comes after.
  game.ClearLog();

  CallLevelCleared();
  game.Step();

  EXPECT_EQ(game.store().GetInt("LevelCleared", -1), c.cleared);
  EXPECT_EQ(game.store().GetInt("LevelClearedCount", -1), c.count);
  EXPECT_EQ(game.log(), c.log);
  EXPECT_EQ(game.world().activeSceneIndex(), c.next);
  // These are the keys the HUD's next button writes; this route must not create them.
  EXPECT_FALSE(game.store().HasKey("level"));
  EXPECT_FALSE(game.store().HasKey("continueLevelnumber"));
  EXPECT_EQ(game.world().timeScale(), 1.0f) << "the next scene does not open frozen";
}

// The last level asks for index N, outside the list, which opens the loader.
INSTANTIATE_TEST_SUITE_P(
    PlayerSelected, PlayerSelectedCleared,
    ::testing::Values(ClearedCase{"first", 0, 0, 1, 1, 1, {"level cleared count1"}, 2},
                      ClearedCase{"further", 1, 1, 2, 2, 2, {"level cleared count2"}, 3},
                      ClearedCase{
                          "countGrowsFromStored", 1, 7, 3, 3, 8, {"level cleared count8"}, 0},
                      ClearedCase{"sameAgain", 2, 2, 2, 2, 2, {}, 3},
                      ClearedCase{"replayed", 3, 3, 1, 3, 3, {}, 2}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace game
