/*
 * Pauses the game's first level in several ways, leaves the pause again and checks the panel and
 * the time scale after each move. Input goes in as a key, a button click or a queued request and
 * is followed by a frame, so the checks see its effect. The time scale links the tests: pausing
 * sets it to 0, resuming gives back what it was before, and leaving for another scene sets it to
 * 1.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/control/game_manager.h"
#include "platform/core/registry.h"
#include "platform/media/button.h"
#include "tests/common/game_fixture.h"

namespace game {
namespace {

using courier::testing::GameFixture;

// The game's own first level, with the HUD every level shares.
class Pause : public ::testing::Test {
 protected:
  void SetUp() override {
    game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
    game.Load(1);
    game.Step();
  }
  bool Paused() { return game.At("HUD/PausePanel").activeSelf(); }
  void Click(const std::string& path) {
    EXPECT_TRUE(game.Get<platform::Button>(path).Click()) << path;
    game.Step();
  }
  void Escape() {
    game.PressKey(platform::Key::Escape);
    game.Step();
  }
  glm::vec3 Rig() { return GameManager::instance->vehicleParent->node().position(); }
  GameFixture game;
};

// Every way into the pause freezes the level, and every way out gives it back running.
TEST_F(Pause, EscapeTheButtonOrLeavingTheAppPausesAndResumeRuns) {
  struct Way {
    const char* name;
    std::function<void()> pause, resume;
  };
  const Way ways[] = {
      {"Escape twice", [&] { Escape(); }, [&] { Escape(); }},
      {"pause and resume buttons", [&] { Click("HUD/Header/PauseButton"); },
       [&] { Click("HUD/PausePanel/Card/ResumeButton"); }},
      {"focus lost, then resume",
       [&] {
         // The pause request is queued and reaches the input with the step that follows.
         game.runtime().QueuePress([](platform::Input& in) { in.RequestPause(); });
         game.Step();
       },
       [&] { Click("HUD/PausePanel/Card/ResumeButton"); }},
  };
  for (const Way& way : ways) {
    way.pause();
    EXPECT_TRUE(Paused()) << way.name;
    EXPECT_EQ(game.world().timeScale(), 0.0f) << way.name;
    const glm::vec3 before = Rig();
    // Held for 30 frames, the input would move the rig if time ran; exact equality allows no drift
    // at all.
    game.Hold(true);
    game.Step(30);
    EXPECT_EQ(Rig(), before) << way.name << ": nothing drives while paused";
    game.Hold(false);
    way.resume();
    EXPECT_FALSE(Paused()) << way.name;
    EXPECT_EQ(game.world().timeScale(), 1.0f) << way.name;
  }
}

// Resuming has to restore the earlier scale and not simply set 1: the failure left it at 0, so it
// must be 0 again.
TEST_F(Pause, ResumingAFailedLevelLeavesItFrozen) {
  ASSERT_TRUE(game.world().CallOperation(game.At("HUD"), "LevelFailed", {}));
  game.Step();
  Escape();
  ASSERT_TRUE(Paused());
  Escape();
  EXPECT_FALSE(Paused());
  EXPECT_EQ(game.world().timeScale(), 0.0f);
  EXPECT_TRUE(game.At("HUD/FailedPanel").activeSelf());
}

// Restart reloads the level running; a menu reached from the pause runs too.
TEST_F(Pause, RestartAndMenusLeaveThePauseRunning) {
  struct Exit {
    const char* button;
    // -1: any scene but level 1
    int scene;
  };
  for (const Exit& e :
       {Exit{"RestartButton", 1}, Exit{"SkinsButton", -1}, Exit{"ShopButton", -1}}) {
    // A fresh load, since the exit before this one may have left for a menu.
    game.Load(1);
    game.Step();
    Escape();
    ASSERT_TRUE(Paused());
    Click(std::string("HUD/PausePanel/Card/") + e.button);
    if (e.scene >= 0) {
      EXPECT_EQ(game.world().activeSceneIndex(), e.scene) << e.button;
      // Restart keeps scene index 1, so the index alone cannot show that the pause ended.
      EXPECT_FALSE(Paused()) << e.button;
    } else {
      EXPECT_NE(game.world().activeSceneIndex(), 1) << e.button;
    }
    EXPECT_EQ(game.world().timeScale(), 1.0f) << e.button;
  }
}

}  // namespace
}  // namespace game
