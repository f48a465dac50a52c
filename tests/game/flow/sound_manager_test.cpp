/*
 * Plays scenes through the game fixture to check that one SoundManager serves the sound cues
 * across scene loads, and that a cue stays silent when there is nothing to play it on. The tests
 * load scenes, let first frames run so that duplicates can remove themselves, then trigger cues
 * through HUD operations or directly and count the clips that the fixture's audio recorded. The
 * static `instance` is the state they share with the game. The last test leaves play aside and
 * runs the content check on two badly placed managers.
 */
#include <gtest/gtest.h>

#include "game/flow/level_rules.h"
#include "game/flow/sound_manager.h"
#include "platform/media/audio_source.h"
#include "platform/scene/content.h"
#include "tests/common/game_fixture.h"

namespace game {
namespace {

using courier::testing::GameFixture;

// The roots named `name`, in creation order.
std::vector<platform::Object*> Roots(GameFixture& game, const std::string& name) {
  std::vector<platform::Object*> found;
  for (platform::Object* root : game.world().roots()) {
    if (root->name() == name) found.push_back(root);
  }
  return found;
}

// The cue goes through the HUD rather than the kept manager, so it also shows that callers reach
// the survivor whichever of the two it is.
TEST(SoundManager, OfTwoInOneSceneOnlyTheFirstStaysAndServesEveryCue) {
  GameFixture game;
  game.UseScenes({"flow/hud_two_sounds.json"});
  game.Load(0);
  game.Step();
  platform::Object& a = game.At("SoundA");
  platform::Object& b = game.At("SoundB");
  // Which one reaches its first frame first is the engine's; exactly one remains.
  ASSERT_NE(a.Get<SoundManager>() == nullptr, b.Get<SoundManager>() == nullptr);
  platform::Object& kept = a.Get<SoundManager>() ? a : b;
  EXPECT_EQ(&SoundManager::instance->object(), &kept);
  // Only the extra behaviour is removed: both objects keep their audio source.
  EXPECT_TRUE(a.Get<platform::AudioSource>());
  EXPECT_TRUE(b.Get<platform::AudioSource>());

  // A count of exactly one also rules out both managers answering the same cue.
  ASSERT_TRUE(game.world().CallOperation(game.At("HUD"), "LevelFailed", {}));
  EXPECT_EQ(game.audio().CountOf("fail"), 1);
}

TEST(SoundManager, TheFirstSurvivesSceneLoadsAndALaterOneRemovesItself) {
  GameFixture game;
  game.UseScenes({"flow/hud_harbour.json", "flow/hud_bridge.json"});
  game.Load(0);
  game.Step();
  // Held as a reference to compare identity later: a new manager in the same role would not do.
  const platform::Ref<SoundManager> first = SoundManager::instance;
  ASSERT_TRUE(first);

  // Going back to scene 0 matters, since its file brings a "Sound" of its own again, which must
  // now give way to the survivor that once came from it.
  for (int scene : {1, 0}) {
    game.world().RequestSceneLoad(scene);
    game.Step(2);
    EXPECT_EQ(SoundManager::instance.get(), first.get());
    const std::vector<platform::Object*> sounds = Roots(game, "Sound");
    // Two after the second load as well, not three: the object left over from the scene before
    // went with that scene.
    ASSERT_EQ(sounds.size(), 2u);
    // The survivor is older than anything the new scene created, so it comes first in creation
    // order.
    EXPECT_EQ(sounds[0], &first->object());
    // The later scene's object stays, without its behaviour.
    EXPECT_EQ(sounds[1]->Get<SoundManager>(), nullptr);
    EXPECT_TRUE(sounds[1]->Get<platform::AudioSource>());
  }
  ASSERT_TRUE(game.world().CallOperation(game.At("HUD"), "MoneyParticle", {}));
  EXPECT_EQ(game.audio().CountOf("coins"), 1);
}

TEST(SoundManager, ACueWithoutALiveInstancePlaysNothing) {
  GameFixture game;
  game.UseScenes({"flow/hud_harbour.json"});
  game.Load(0);
  game.Step();
  game.world().Destroy(SoundManager::instance->object());
  // PlayCue is static and takes a pointer to the clip's member, so a caller needs no instance. It
  // runs here in the same frame as the destroy, with no step between them.
  SoundManager::PlayCue(&SoundManager::levelFail);
  EXPECT_TRUE(game.audio().played().empty());
}

TEST(SoundManager, PlaysTheClipOnceOnItsSharedSource) {
  GameFixture game;
  game.UseScenes({"flow/hud_harbour.json"});
  game.Load(0);
  game.Step();
  SoundManager::instance->playMySound(platform::SoundClip{"cash"});
  // The second call comes in the same frame as the first, and both must count: a repeated clip is
  // neither merged nor dropped.
  SoundManager::instance->playMySound(platform::SoundClip{"cash"});
  ASSERT_EQ(game.audio().CountOf("cash"), 2);
  EXPECT_FLOAT_EQ(game.audio().played().back().volume, 1.0f);
}

TEST(SoundManager, KeepsOnlyItsOwnObjectWhenPlacedUnderAnother) {
  GameFixture game;
  game.UseScenes({"flow/hud_harbour.json", "flow/hud_bridge.json"});
  game.Load(0);
  platform::Object& holder = game.world().CreateObject("Holder");
  // Done between the load and the first step, because the manager moves itself to the root on its
  // first frame.
  game.At("Sound").node().SetParent(&holder.node(), true);
  game.Step();
  game.world().RequestSceneLoad(1);
  game.Step(2);
  // The tree it was placed in goes with its scene: no second rig or HUD lives on.
  EXPECT_TRUE(Roots(game, "Holder").empty());
  // The survivor must be there before its node is read; having no parent then means that it is a
  // root.
  ASSERT_TRUE(SoundManager::instance);
  EXPECT_EQ(SoundManager::instance->node().parent(), nullptr);
  ASSERT_TRUE(game.world().CallOperation(game.At("HUD"), "MoneyParticle", {}));
  EXPECT_EQ(game.audio().CountOf("coins"), 1);
}

TEST(SoundManager, ASourceThatWentWithItsScenePlaysNothing) {
  GameFixture game;
  game.UseScenes({"flow/hud_harbour.json", "flow/hud_bridge.json"});
  game.Load(0);
  platform::Object& speaker = game.world().CreateObject("Speaker");
  // Points the manager at a source on another root object, which is not carried over to the next
  // scene.
  game.Get<SoundManager>("Sound")._AS = &speaker.Add<platform::AudioSource>();
  game.Step();
  game.world().RequestSceneLoad(1);
  game.Step(2);
  // Shows that the manager itself lived on, so the silence below comes from the lost source and
  // not from a missing instance.
  ASSERT_TRUE(SoundManager::instance);
  SoundManager::PlayCue(&SoundManager::levelFail);
  EXPECT_EQ(game.audio().CountOf("fail"), 0);
}

// A SoundManager under another object plays (it is moved to the root); a source outside its
// tree goes at the next load, and every cue after it with it.
TEST(SoundManager, TheCheckWarnsOfANestedOneAndRefusesASourceThatCannotSurviveALoad) {
  const struct {
    const char* scene;
    const char* message;
    bool warning;
  } cases[] = {
      {"flow/sound_nested.json",
       "\"Rig/Sound\": a SoundManager under \"Rig\" is moved to the root on its first frame", true},
      {"flow/sound_foreign_source.json",
       "\"Sound\": _AS: the audio source must be on the SoundManager's object or below it, not "
       "on \"Speaker\"",
       false},
  };
  for (const auto& c : cases) {
    auto content = platform::Content::FromScenes({courier::testing::FixturePath(c.scene)},
                                                 courier::testing::FixturePath("templates"));
    AddLevelRules(*content);
    const platform::Problems problems = content->CheckAll();
    // Exactly one problem: the fixture must be otherwise clean, and the rule must not report the
    // same mistake twice.
    ASSERT_EQ(problems.size(), 1u) << c.scene;
    // A substring search, since the full text also holds more than the message, such as the file.
    EXPECT_NE(problems[0].ToString().find(c.message), std::string::npos) << problems[0].ToString();
    EXPECT_EQ(problems[0].warning, c.warning) << problems[0].ToString();
  }
}

}  // namespace
}  // namespace game
