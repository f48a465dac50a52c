/*
 * Exercises the in-level HUD: its level label, the failed and completed panels, the cloned effects
 * with their sounds, and the retry and next buttons. Operations are called by name, either at once
 * through Press() or after a delay in world time through Schedule(), so freezing the time scale
 * also holds back scheduled calls. The store's "level" and "continueLevelnumber" decide the label
 * and what the next button opens, while retry goes by the active scene. A last test loads broken
 * content and compares the reported problems.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/flow/in_game_ui.h"
#include "platform/media/particle_effect.h"
#include "platform/media/text_label.h"
#include "tests/game/run/route_fixture.h"

namespace game::testing {
namespace {

// Scene 0 a bare loader, then two level scenes: N = 3.
constexpr int kHarbour = 1, kBridge = 2;

class Hud : public RouteTest {
 protected:
  // The order of the files gives the scene indices that kHarbour and kBridge rely on; each test
  // starts with one frame already run in the harbour.
  void SetUp() override {
    game.UseScenes({"flow/hud_loader.json", "flow/hud_harbour.json", "flow/hud_bridge.json"});
    game.Load(kHarbour);
    game.Step();
  }
  // Looked up afresh on every call, because a scene load destroys the old HUD and a kept reference
  // would dangle.
  InGameUI& hud() { return game.Get<InGameUI>("HUD"); }
  bool Active(const char* path) { return game.At(path).activeSelf(); }
  void Schedule(const char* op, double delay) { game.world().Invoke(hud(), op, delay); }
  // A failed ASSERT_TRUE returns from this helper only; the test that called it carries on.
  void Press(const char* op) { ASSERT_TRUE(Call("HUD", op)); }
  std::vector<std::pair<std::string, int32_t>> Stored() { return game.store().All(); }
};

TEST_F(Hud, ShowsTheLevelLabelAndRegistersAnewInEveryScene) {
  EXPECT_EQ(game.Get<platform::TextLabel>("HUD/LevelNumber").text(), "LEVEL Harbour");
  EXPECT_EQ(InGameUI::instance.get(), &hud());
  // The first HUD goes away with its scene, so `instance` must point at the one in the new scene.
  game.world().RequestSceneLoad(kBridge);
  game.Step();
  EXPECT_EQ(InGameUI::instance.get(), &hud());
  EXPECT_EQ(game.Get<platform::TextLabel>("HUD/LevelNumber").text(), "LEVEL Bridge");
}

// Past the last level the scenes come at random; the label then carries the store's count on
// instead of naming the scene drawn.
TEST_F(Hud, TheLabelCountsOnOnceTheLevelsComeAtRandom) {
  struct Case {
    int32_t level;
    int32_t played;
    const char* label;
  };
  // The last scene index is 2. A stored level of 1 is below it, so the scene's name is shown and
  // the count of 5 ignored; 2 and 7 are not below it, so the count is shown. The harbour is loaded
  // in every case, so "LEVEL 3" cannot come from the scene.
  for (const Case& c : {Case{1, 5, "LEVEL Harbour"}, Case{kBridge, 3, "LEVEL 3"},
                        Case{kBridge, 13, "LEVEL 13"}, Case{7, 20, "LEVEL 20"}}) {
    game.store().SetInt("level", c.level);
    game.store().SetInt("continueLevelnumber", c.played);
    game.world().RequestSceneLoad(kHarbour);
    game.Step();
    EXPECT_EQ(game.Get<platform::TextLabel>("HUD/LevelNumber").text(), c.label) << c.level;
  }
}

// The first call fires at 0.5 s and sets the time scale to 0. The two calls due at 1.0 s are then
// about half a second away and stay there through three seconds of stepping. With the scale back
// at 1, another 0.55 s brings both due: a second "fail" sound and the money effect.
TEST_F(Hud, LevelFailedFreezesTimeAndAPendingSecondOneWaits) {
  Schedule("LevelFailed", 0.5);
  Schedule("LevelFailed", 1.0);
  Schedule("MoneyParticle", 1.0);
  game.StepSeconds(0.55);
  EXPECT_FLOAT_EQ(game.world().timeScale(), 0.0f);
  EXPECT_FALSE(Active("HUD/Header"));
  EXPECT_TRUE(Active("HUD/FailedPanel"));
  EXPECT_FALSE(Active("HUD/CompletePanel"));
  EXPECT_EQ(game.audio().CountOf("fail"), 1);

  game.StepSeconds(3.0);
  EXPECT_EQ(game.audio().CountOf("fail"), 1);
  EXPECT_EQ(RootsNamed("MoneyEffect"), 0);

  game.world().SetTimeScale(1);
  game.StepSeconds(0.55);
  EXPECT_EQ(game.audio().CountOf("fail"), 2);
  EXPECT_EQ(RootsNamed("MoneyEffect"), 1);
}

// The header goes at once, but the panel and its log line come between 1.25 and 1.35 s later. Time
// keeps running meanwhile, unlike after a failure.
TEST_F(Hud, LevelCompletedShowsThePanelAfterADelayWithoutTouchingTime) {
  Press("LevelCompleted");
  EXPECT_FALSE(Active("HUD/Header"));
  game.StepSeconds(1.25);
  EXPECT_FALSE(Active("HUD/CompletePanel"));
  EXPECT_EQ(game.LogCount("Level Success"), 0);
  game.StepSeconds(0.1);
  EXPECT_TRUE(Active("HUD/CompletePanel"));
  EXPECT_EQ(game.LogCount("Level Success"), 1);
  EXPECT_FLOAT_EQ(game.world().timeScale(), 1.0f);
  EXPECT_FALSE(Active("HUD/FailedPanel"));
}

struct EffectCase {
  const char* op;
  const char* clone;  // root name of the effect template
  bool onMoneyStack;  // placed over stockPlacement, else over boxPlacement
  // Added to the anchor's y: an anchor at y 2 puts the completion effect at 7 and the money effect
  // at 3.
  float height;
  const char* clip;
};
// GoogleTest finds this by argument lookup and prints the operation's name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const EffectCase& c, std::ostream* os) {
  *os << c.op;
}

class HudEffect : public Hud, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(HudEffect, ClonesAndPlaysTheEffectAboveWhereTheStackIsWhenItRuns) {
  const EffectCase c = GetParam();
  platform::Node& anchor = c.onMoneyStack ? stockPlacement() : boxPlacement();
  Schedule(c.op, 0.1);
  // Without a parent the anchor no longer follows anything else, so the position set next is the
  // one the effect must use.
  anchor.SetParent(nullptr, true);
  anchor.SetPosition({4, 2, 9});  // moved after scheduling, before the call fires
  game.StepSeconds(0.15);
  ASSERT_EQ(RootsNamed(c.clone), 1);
  platform::Object& clone = game.At(c.clone);
  ExpectNear(clone.node().position(), glm::vec3(4, 2 + c.height, 9));
  EXPECT_EQ(clone.Get<platform::ParticleEffect>()->playCount(), 1);
  // An effect may be built from several child emitters, and each must have been started exactly
  // once along with the root.
  for (int i = 0; i < clone.node().childCount(); ++i) {
    EXPECT_EQ(clone.node().child(i)->object().Get<platform::ParticleEffect>()->playCount(), 1);
  }
  EXPECT_EQ(game.audio().CountOf(c.clip), 1);

  Press(c.op);  // nothing guards a second run
  EXPECT_EQ(RootsNamed(c.clone), 2);
  EXPECT_EQ(game.audio().CountOf(c.clip), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, HudEffect,
    ::testing::Values(EffectCase{"particleComplete", "CompleteEffect", true, 5.0f, "complete"},
                      EffectCase{"MoneyParticle", "MoneyEffect", false, 1.0f, "coins"}),
    [](const auto& info) { return std::string(info.param.op); });

// Removes the sound object and runs a frame before calling the operations. Their panels and
// effects must still appear, with nothing played.
TEST(HudSilent, EveryOperationRunsWithoutASoundManager) {
  courier::testing::GameFixture game;
  game.UseScenes({"flow/hud_loader.json", "flow/hud_harbour.json"});
  game.Load(kHarbour);
  game.world().Destroy(game.At("Sound"));
  game.Step();
  for (const char* op : {"MoneyParticle", "particleComplete", "LevelCompleted", "LevelFailed"}) {
    EXPECT_TRUE(game.world().CallOperation(game.At("HUD"), op, {})) << op;
  }
  EXPECT_TRUE(game.At("HUD/FailedPanel").activeSelf());
  EXPECT_TRUE(game.world().FindByPath("MoneyEffect"));
  EXPECT_TRUE(game.world().FindByPath("CompleteEffect"));
  EXPECT_TRUE(game.audio().played().empty());
}

TEST_F(Hud, RetryAfterAFailureReloadsTheSameLevelUnfrozenAndLeavesTheStore) {
  // The stored level, 2, differs from the active scene, 1, so a retry that went by the store would
  // open the wrong scene.
  game.store().SetInt("level", 2);
  const auto stored = Stored();
  // The scene index is the same before and after a retry, so the reference to the old HUD turning
  // empty is what proves that the scene was reloaded.
  const platform::Ref<platform::Object> before = &game.At("HUD");
  Press("LevelFailed");
  Press("OnRetryButtonPress");
  // Checked before the next frame: the press itself must restore the time scale.
  EXPECT_FLOAT_EQ(game.world().timeScale(), 1.0f);
  game.Step();
  EXPECT_FALSE(before);
  EXPECT_EQ(game.world().activeSceneIndex(), kHarbour);
  EXPECT_FALSE(Active("HUD/FailedPanel"));
  EXPECT_EQ(Stored(), stored);
}

struct NextCase {
  const char* name;
  int storedLevel;  // -1: absent
  int storedCount;  // -1: absent
  bool random;      // a random pick among 0 and 1 rather than the following scene
  int levelAfter;
  int countAfter;
};
void PrintTo(const NextCase& c, std::ostream* os) {
  *os << c.name;
}

class NextButton : public Hud, public ::testing::WithParamInterface<NextCase> {};

// An absent level or count is taken as 1, so a fresh store ends with 2 and 2. A stored level below
// the last index, 2, rises by one, while 2 or 7 stays as it is; the count rises in every case.
TEST_P(NextButton, AdvancesByTheStoredLevelAndCountsEveryPress) {
  const NextCase c = GetParam();
  if (c.storedLevel >= 0) game.store().SetInt("level", c.storedLevel);
  if (c.storedCount >= 0) game.store().SetInt("continueLevelnumber", c.storedCount);
  game.world().SetTimeScale(0);  // as after a failure
  Press("OnNextButtonPress");
  EXPECT_EQ(game.store().GetInt("level", -1), c.levelAfter);
  EXPECT_EQ(game.store().GetInt("continueLevelnumber", -1), c.countAfter);
  game.Step();
  EXPECT_FLOAT_EQ(game.world().timeScale(), 1.0f) << "the next scene runs";
  if (c.random) {
    EXPECT_LT(game.world().activeSceneIndex(), kBridge);  // the last level is never drawn
  } else {
    // The scene opened follows the active one, not the stored level: with level 0 stored the store
    // moves to 1, yet the harbour, scene 1, still leads to scene 2.
    EXPECT_EQ(game.world().activeSceneIndex(), kBridge);
  }
}

INSTANTIATE_TEST_SUITE_P(Store, NextButton,
                         ::testing::Values(NextCase{"FreshStore", -1, -1, false, 2, 2},
                                           NextCase{"LevelOne", 1, 5, false, 2, 6},
                                           NextCase{"LevelZero", 0, -1, false, 1, 2},
                                           NextCase{"LastLevelReached", 2, 3, true, 2, 4},
                                           NextCase{"BeyondTheList", 7, -1, true, 7, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored level stays at 2 after each press, so setting it once covers all 40 rounds. If both
// scenes are equally likely, the chance that 40 draws miss one of them is about 2 in 2^40.
TEST_F(Hud, NextAfterTheLastLevelDrawsTheLoaderOrAnEarlierLevel) {
  game.store().SetInt("level", 2);
  bool drew[3] = {false, false, false};
  for (int i = 0; i < 40; ++i) {
    game.Load(kHarbour);
    game.Step();
    Press("OnNextButtonPress");
    game.Step();
    drew[game.world().activeSceneIndex()] = true;
  }
  EXPECT_TRUE(drew[0]);
  EXPECT_TRUE(drew[1]);
  EXPECT_FALSE(drew[2]);
}

// The match is exact but ignores order: a problem that is not reported fails the test, and so does
// an extra one. Object 0 in the broken scene carries the HUD and object 1 the sound player.
TEST(HudContent, LoadingReportsEveryMissingPieceOfTheHudAndTheSoundPlayer) {
  const std::string hud = "/objects/0/components/0/";
  EXPECT_THAT(ContentProblems("flow/hud_broken.json"),
              ::testing::UnorderedElementsAre(
                  hud + "levelCompletePanel: needs the level-complete panel",
                  hud + "levelFailedPanel: needs the level-failed panel",
                  hud + "levelCompletedParticle: needs the completion effect template",
                  hud + "moneyParticle: needs the money effect template",
                  hud + "header: needs the in-level header", hud + "help: needs the driving hint",
                  "/objects/1/components/0/_AS: needs the audio source that plays the cues"));
}

}  // namespace
}  // namespace game::testing
