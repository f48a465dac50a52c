/*
 * Plays whole levels of the game's own content at 60 steps a second and judges them by the HUD
 * panels, the log and the objects left in the world. LevelSession loads a level, with or without
 * Autoplay at the pointer, and steps it until a condition holds or the time runs out. The
 * reference level is checked in detail; the levels in the scene list each get a good run and a
 * careless one with the pointer held down. The times of good runs are kept for the whole process,
 * so that neighbouring levels can be compared without playing them again.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "game/flow/in_game_ui.h"
#include "platform/media/input.h"
#include "platform/motion/animator.h"
#include "tests/common/game_fixture.h"

namespace courier::testing {
namespace {

// Generous caps of simulated time: a level takes about a minute of play with the waits.
constexpr double kLevelSeconds = 180.0;
constexpr int kReferenceLevel = 1;
const std::set<std::string> kMoneyNames = {"MoneyGreen", "MoneyBlue", "GoldBar"};

std::filesystem::path ContentFolder() {
  return std::filesystem::path(COURIER_SOURCE_DIR) / "content";
}

// The game's own content, one level loaded, with or without the autoplay at the pointer.
class LevelSession {
 public:
  void Open(int level, bool autoplay) {
    game.UseContent(ContentFolder());
    if (autoplay) {
      // The driver is hooked in before the level loads, so it already decides in the level's first
      // frame.
      driver = std::make_unique<Autoplay>(game.world());
      driving = game.world().AddSystem(platform::Stage::Input, [this](platform::World&) {
        if (driver) driver->Decide();
      });
    }
    game.Load(level);
  }

  // Steps until `done` holds or the cap of simulated time runs out; whether it held.
  bool StepUntil(const std::function<bool()>& done, double seconds = kLevelSeconds) {
    // `done` is asked before each step and once more after the last one, so a result reached in
    // the final frame still counts. That makes one call more than there are steps.
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
      if (done()) return true;
      game.Step();
    }
    return done();
  }
  // A panel that is unset or gone counts as not shown.
  bool Shows(const platform::Ref<platform::Object>& panel) { return panel && panel->activeSelf(); }
  game::InGameUI& hud() { return *game::InGameUI::instance; }
  bool Completed() { return Shows(hud().levelCompletePanel); }
  bool Failed() { return Shows(hud().levelFailedPanel); }

  std::vector<platform::Object*> Tagged(std::string_view prefix) {
    std::vector<platform::Object*> found;
    for (const auto& o : game.world().objects()) {
      // Matches the start of the tag, so "Step" also finds longer tags that begin with it; a
      // caller wanting the exact tag has to filter.
      if (o && o->tag().rfind(prefix, 0) == 0) found.push_back(o.get());
    }
    return found;
  }
  int DeliveryPoints() {
    int n = 0;
    // The plain "CheckPoint" is no delivery; those carry a longer tag with the same start.
    for (platform::Object* o : Tagged("CheckPoint")) n += o->tag() != "CheckPoint";
    return n;
  }

  GameFixture game;
  std::unique_ptr<Autoplay> driver;  // after `game`: it goes first
  platform::Hook driving;
};

class LevelRun : public ::testing::Test, protected LevelSession {};

TEST_F(LevelRun, ReferenceLevelWithAutoplayDeliversAtEveryPointAndCompletes) {
  Open(kReferenceLevel, true);
  // Points and parcels are counted before the first step, while the level is still as it was
  // loaded.
  const int points = DeliveryPoints();
  const size_t parcels = Tagged("Box").size();
  ASSERT_GE(points, 3);
  ASSERT_GE(parcels, 2u);

  // Stops at either panel, so a failed run ends here and not after the full three minutes.
  ASSERT_TRUE(StepUntil([&] { return Completed() || Failed(); }));
  EXPECT_TRUE(Completed());
  EXPECT_FALSE(Failed());
  EXPECT_EQ(game.LogCount("Checkpoint entered"), 1);
  EXPECT_EQ(game.LogCount("paper deliver"), points);
  EXPECT_EQ(game.LogCount("end point"), 1);
  EXPECT_EQ(game.LogCount("Level Success"), 1);
  EXPECT_EQ(game.world().timeScale(), 1.0f);
  // One more frame gives the driver its turn to notice the end and let go.
  game.Step();
  EXPECT_FALSE(game.world().Get<platform::Input>().primaryHeld());
  // Every point got its paper, not one point several times: each receiver cheers, each
  // confetti shows.
  for (int i = 1; i <= points; ++i) {
    const std::string point = "Delivery" + std::to_string(i);
    EXPECT_TRUE(game.Get<platform::Animator>(point + "/Receiver").GetBool("happy")) << point;
    EXPECT_TRUE(game.At(point + "/Confetti").activeSelf()) << point;
  }
}

TEST_F(LevelRun, ReferenceLevelLeavesOneMoneyBlockOnEachStepItClimbs) {
  Open(kReferenceLevel, true);
  const size_t parcels = Tagged("Box").size();
  ASSERT_TRUE(StepUntil([&] { return Completed(); }));

  std::vector<platform::Object*> steps;
  for (platform::Object* s : Tagged("Step")) {
    if (s->tag() == "Step") steps.push_back(s);
  }
  std::set<platform::Object*> used;
  size_t blocks = 0;
  size_t landed = 0;
  for (const auto& o : game.world().objects()) {
    if (!o || !kMoneyNames.count(o->name())) continue;
    ++blocks;
    EXPECT_EQ(o->node().parent(), nullptr) << o->path();
    for (platform::Object* s : steps) {
      // A block that has landed sits exactly 1 above its step's position, so a millimetre of
      // tolerance is enough to pair the two.
      const glm::vec3 above = s->node().position() + glm::vec3(0.0f, 1.0f, 0.0f);
      if (glm::distance(o->node().position(), above) < 1e-3f) {
        EXPECT_FALSE(s->activeSelf()) << s->path();
        // insert reports false for a step that is already in the set, which is how a second block
        // on it shows up.
        EXPECT_TRUE(used.insert(s).second) << "two blocks on " << s->path();
        ++landed;
      }
    }
  }
  // One block per parcel; all but the last one, which is let go, rest on a step.
  EXPECT_EQ(blocks, parcels);
  // With 5 parcels there are 5 blocks, 4 of them on steps, and 4 log lines.
  EXPECT_EQ(landed, parcels - 1);
  EXPECT_EQ(game.LogCount("stock entered step"), static_cast<int>(parcels - 1));
}

TEST_F(LevelRun, ReferenceLevelHeldDownFromStartToEndFailsAndFreezes) {
  Open(kReferenceLevel, false);
  game.Hold(true);
  ASSERT_TRUE(StepUntil([&] { return Failed(); }, 120.0));
  // Two more seconds show that the failure stands and that no success or end point follows it.
  game.StepSeconds(2.0);
  EXPECT_TRUE(Failed());
  EXPECT_FALSE(Completed());
  EXPECT_EQ(game.world().timeScale(), 0.0f);
  EXPECT_EQ(game.LogCount("Level Success"), 0);
  EXPECT_EQ(game.LogCount("end point"), 0);
}

// Every level of the scene list, as players meet them: one good run and one careless run each.
constexpr double kGoodRunShortest = 30.0;
constexpr double kGoodRunLongest = 90.0;

std::vector<int> LevelIndices() {
  std::ifstream in(ContentFolder() / "scenes.json");
  // Parsing without exceptions turns a missing or broken file into a value that is no object, and
  // the list stays empty. It is read while the tests are being registered, where a throw would
  // stop them all; the SceneList test reports the empty list instead.
  const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
  std::vector<int> levels;
  if (list.is_object() && list.contains("scenes") && list["scenes"].is_array()) {
    // Starts at 1, as entry 0 is the loader and not a level.
    for (int i = 1; i < static_cast<int>(list["scenes"].size()); ++i) levels.push_back(i);
  }
  return levels;
}

// Seconds of play until each level's autoplay run showed its complete panel, or a negative
// number when it failed or did not finish; kept so that a process plays a level once.
std::map<int, double>& Finishes() {
  static std::map<int, double> finishes;
  return finishes;
}

double AutoplayFinish(int level) {
  if (auto it = Finishes().find(level); it != Finishes().end()) return it->second;
  LevelSession run;
  run.Open(level, true);
  int frames = 0;
  // The counter sits in the condition, which is called once before the first step: 3601 calls mean
  // 3600 steps, or 60 s. Hence the `frames - 1` below.
  const bool ended = run.StepUntil([&] { return ++frames, run.Completed() || run.Failed(); });
  return Finishes()[level] = ended && run.Completed() ? (frames - 1) / 60.0 : -1.0;
}

TEST(SceneList, HoldsTheLoaderAndAtLeastTwelveLevels) {
  EXPECT_GE(LevelIndices().size(), 12u);
}

// The parameter is the level's index in the scene list.
class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, AutoplayDeliversEverywhereAndCompletesInAGoodPlayersTime) {
  LevelSession run;
  run.Open(GetParam(), true);
  const int points = run.DeliveryPoints();
  EXPECT_GE(points, 1);
  EXPECT_LE(points, 10);
  int frames = 0;
  ASSERT_TRUE(run.StepUntil([&] { return ++frames, run.Completed() || run.Failed(); }));
  const double seconds = (frames - 1) / 60.0;
  // Stored before the assertion, so a failed run is remembered as -1 and the comparison of levels
  // does not play it again.
  Finishes()[GetParam()] = run.Completed() ? seconds : -1.0;
  ASSERT_TRUE(run.Completed()) << "failed at " << seconds << " s";
  EXPECT_EQ(run.game.LogCount("paper deliver"), points);
  EXPECT_EQ(run.game.LogCount("Level Success"), 1);
  EXPECT_GE(seconds, kGoodRunShortest);
  EXPECT_LE(seconds, kGoodRunLongest);
}

TEST_P(EveryLevel, HeldDownFromTheStartFailsBeforeAGoodRunWouldEnd) {
  LevelSession run;
  run.Open(GetParam(), false);
  run.game.Hold(true);
  // The cap is the longest time allowed for a good run: a careless player must have failed by
  // then.
  ASSERT_TRUE(run.StepUntil([&] { return run.Failed() || run.Completed(); }, kGoodRunLongest));
  EXPECT_TRUE(run.Failed());
  EXPECT_FALSE(run.Completed());
}

TEST_P(EveryLevel, TakesNoLessTimeThanTheLevelBefore) {
  const int level = GetParam();
  if (level == 1) GTEST_SKIP() << "the first level has none before it";
  // Taken from the stored times if the level was already played in this process. With a filter
  // that picks this test alone, both levels are played here.
  const double before = AutoplayFinish(level - 1);
  const double now = AutoplayFinish(level);
  // A negative time marks a run without completion and must not enter the comparison, where it
  // would pass as a very quick level.
  ASSERT_GT(before, 0.0) << "level " << level - 1 << " did not complete";
  ASSERT_GT(now, 0.0) << "level " << level << " did not complete";
  EXPECT_GE(now, before) << "level " << level << " is quicker than level " << level - 1;
}

INSTANTIATE_TEST_SUITE_P(SceneList, EveryLevel, ::testing::ValuesIn(LevelIndices()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // Names the tests after the level index, so a filter can pick one, such
                           // as Level3.
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace courier::testing
