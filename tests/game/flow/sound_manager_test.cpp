#include <gtest/gtest.h>

#include "game/flow/sound_manager.h"
#include "platform/media/audio_source.h"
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
  EXPECT_TRUE(a.Get<platform::AudioSource>());
  EXPECT_TRUE(b.Get<platform::AudioSource>());

  ASSERT_TRUE(game.world().CallOperation(game.At("HUD"), "LevelFailed", {}));
  EXPECT_EQ(game.audio().CountOf("fail"), 1);
}

TEST(SoundManager, TheFirstSurvivesSceneLoadsAndALaterOneRemovesItself) {
  GameFixture game;
  game.UseScenes({"flow/hud_harbour.json", "flow/hud_bridge.json"});
  game.Load(0);
  game.Step();
  const platform::Ref<SoundManager> first = SoundManager::instance;
  ASSERT_TRUE(first);

  for (int scene : {1, 0}) {
    game.world().RequestSceneLoad(scene);
    game.Step(2);
    EXPECT_EQ(SoundManager::instance.get(), first.get());
    const std::vector<platform::Object*> sounds = Roots(game, "Sound");
    ASSERT_EQ(sounds.size(), 2u);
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
  SoundManager::PlayCue(&SoundManager::levelFail);
  EXPECT_TRUE(game.audio().played().empty());
}

TEST(SoundManager, PlaysTheClipOnceOnItsSharedSource) {
  GameFixture game;
  game.UseScenes({"flow/hud_harbour.json"});
  game.Load(0);
  game.Step();
  SoundManager::instance->playMySound(platform::SoundClip{"cash"});
  SoundManager::instance->playMySound(platform::SoundClip{"cash"});
  ASSERT_EQ(game.audio().CountOf("cash"), 2);
  EXPECT_FLOAT_EQ(game.audio().played().back().volume, 1.0f);
}

}  // namespace
}  // namespace game
