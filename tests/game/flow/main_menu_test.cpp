#include "game/flow/main_menu.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "platform/store/store.h"
#include "tests/common/game_fixture.h"

namespace game {
namespace {

using courier::testing::GameFixture;

const std::vector<std::string> kScenes = {"flow/seq_loader.json", "flow/seq_level1.json",
                                          "flow/seq_level2.json", "flow/seq_level3.json"};

// A loader and three level scenes: N = 4, so "level" below 3 opens that level.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { game.UseScenes(kScenes); }
  // Runs the loader's first frame and the switch it asked for; the scene it opened.
  int OpenFromLoader() {
    game.Load(0);
    game.Step(2);
    return game.world().activeSceneIndex();
  }
  GameFixture game;
};

struct SavedLevelCase {
  std::optional<int32_t> level;
  int opened;
};

class LoaderSavedLevel : public LoaderTest, public ::testing::WithParamInterface<SavedLevelCase> {};

TEST_P(LoaderSavedLevel, OpensTheSavedLevelBelowTheLast) {
  if (GetParam().level) game.store().SetInt("level", *GetParam().level);
  EXPECT_EQ(OpenFromLoader(), GetParam().opened);
  EXPECT_FALSE(game.store().HasKey("continueLevelnumber"));
  if (!GetParam().level) {
    EXPECT_FALSE(game.store().HasKey("level"));
  }
}

INSTANTIATE_TEST_SUITE_P(MainMenu, LoaderSavedLevel,
                         ::testing::Values(SavedLevelCase{std::nullopt, 1}, SavedLevelCase{1, 1},
                                           SavedLevelCase{2, 2}));

// A fresh game with "level" stored, seeded, whose loader has run and opened a scene.
std::unique_ptr<GameFixture> StartWithLevel(int32_t level, uint64_t seed) {
  auto run = std::make_unique<GameFixture>();
  run->UseScenes(kScenes);
  run->store().SetInt("level", level);
  run->world().random().Seed(seed);
  run->Load(0);
  run->Step(2);
  return run;
}

// From the last level on, the loader draws among 0 .. N-2: the loader itself may come up, the
// last level never does. One game per stored level, reseeded before each run of the loader,
// makes the same draws as a fresh game per seed at a fraction of the cost.
TEST(MainMenu, RandomBranchNeverDrawsTheLastLevel) {
  for (const int32_t level : {3, 9}) {
    GameFixture game;
    game.UseScenes(kScenes);
    game.store().SetInt("level", level);
    std::set<int> drawn;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
      game.world().random().Seed(seed);
      game.Load(0);
      game.Step(2);
      drawn.insert(game.world().activeSceneIndex());
      // A loader that drew itself has asked to open again: let it draw on until a level opens,
      // so that nothing is pending when the next seed's loader runs.
      for (int frame = 0; frame < 100 && game.world().activeSceneIndex() == 0; ++frame) {
        game.Step();
      }
      ASSERT_NE(game.world().activeSceneIndex(), 0) << "seed " << seed;
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2})) << "level " << level;
  }
}

TEST(MainMenu, DrawingTheLoaderDrawsAgainUntilALevelOpens) {
  int loaderDrawn = 0;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    auto run = StartWithLevel(3, seed);
    if (run->world().activeSceneIndex() != 0) continue;
    ++loaderDrawn;
    run->Step(40);  // each frame the loader opened again draws again
    const int opened = run->world().activeSceneIndex();
    EXPECT_TRUE(opened == 1 || opened == 2) << "seed " << seed << " ended on " << opened;
    EXPECT_EQ(run->store().GetInt("level", 0), 3);
  }
  EXPECT_GT(loaderDrawn, 0);
}

struct Progress {
  int scene;
  std::optional<int32_t> level;
  std::optional<int32_t> continueLevelnumber;
};

std::optional<int32_t> Read(platform::Store& store, const char* key) {
  if (!store.HasKey(key)) return std::nullopt;
  return store.GetInt(key, 0);
}

void ExpectProgress(GameFixture& game, const Progress& expected, const char* step) {
  EXPECT_EQ(game.world().activeSceneIndex(), expected.scene) << step;
  EXPECT_EQ(Read(game.store(), "level"), expected.level) << step;
  EXPECT_EQ(Read(game.store(), "continueLevelnumber"), expected.continueLevelnumber) << step;
}

void PressNext(GameFixture& game) {
  ASSERT_TRUE(game.world().CallOperation(game.At("HUD"), "OnNextButtonPress", platform::OpArg{}));
  game.Step();
}

// The whole road on a fresh store: the loader opens level 1, each next press moves on and
// raises both keys, and from the last level on every next press and every start draws.
TEST(LevelSequence, FreshStoreWalkThroughThreeLevels) {
  GameFixture game;
  game.UseScenes(kScenes);
  game.world().random().Seed(3);
  game.Load(0);
  game.Step(2);
  ExpectProgress(game, {1, std::nullopt, std::nullopt}, "loader");
  PressNext(game);
  ExpectProgress(game, {2, 2, 2}, "next in level 1");
  PressNext(game);
  ExpectProgress(game, {3, 3, 3}, "next in level 2");

  PressNext(game);
  const int drawn = game.world().activeSceneIndex();
  EXPECT_TRUE(drawn >= 0 && drawn <= 2) << drawn;
  EXPECT_EQ(Read(game.store(), "level"), 3);
  EXPECT_EQ(Read(game.store(), "continueLevelnumber"), 4);

  // A later start finds 3, not below 3, and draws until a level opens.
  game.Load(0);
  game.Step(40);
  const int opened = game.world().activeSceneIndex();
  EXPECT_TRUE(opened == 1 || opened == 2) << opened;
  // Decided by the stored "level", not the scene: from level 1 or 2 too, the next press draws.
  for (int press = 0; press < 20; ++press) {
    for (int frame = 0; frame < 40 && game.world().activeSceneIndex() == 0; ++frame) game.Step();
    PressNext(game);
    EXPECT_LT(game.world().activeSceneIndex(), 3);
  }
  EXPECT_EQ(Read(game.store(), "level"), 3);
  EXPECT_EQ(Read(game.store(), "continueLevelnumber"), 24);
}

// A next press from a frozen (failed) level must not open the next level frozen.
TEST(LevelSequence, NextPressFromAFrozenLevelOpensARunningOne) {
  GameFixture game;
  game.UseScenes(kScenes);
  game.Load(1);
  game.Step();
  game.world().SetTimeScale(0.0f);
  PressNext(game);
  EXPECT_EQ(game.world().activeSceneIndex(), 2);
  EXPECT_EQ(game.world().timeScale(), 1.0f);
}

}  // namespace
}  // namespace game
