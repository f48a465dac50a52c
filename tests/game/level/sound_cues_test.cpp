#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/run/vehicle.h"
#include "tests/game/level/autoplayed_level.h"

namespace courier::testing {
namespace {

// The first level played to its end by the built-in driver: every cue of a run is heard, and the
// engine hums exactly while the vehicle moves.
TEST(SoundCues, ARunSoundsEveryCueAndTheEngineHumsOnlyWhileDriving) {
  AutoplayedLevel level;
  GameFixture& game = level.game;
  int humFrames = 0, wrongFrames = 0, frames = 0;
  bool moved[3] = {false, false, false};  // this frame and the two before
  const platform::Node& rig = game.At("VehicleRig").node();
  glm::vec3 last = rig.position();
  for (int f = 0; f < 90 * 60 && game.LogCount("Level Success") == 0; ++f) {
    game.Step();
    ++frames;
    const bool humming = game.audio().loop() == "hum";
    humFrames += humming;
    // The hum follows the drive within two frames.
    moved[2] = moved[1];
    moved[1] = moved[0];
    moved[0] = rig.position() != last;
    last = rig.position();
    if (humming != moved[0] && humming != moved[1] && humming != moved[2]) ++wrongFrames;
  }
  ASSERT_EQ(game.LogCount("Level Success"), 1);
  EXPECT_GT(humFrames, 60);
  // A first held frame starts the hum before the rig has moved; a stray frame or two is inaudible.
  EXPECT_LE(wrongFrames, frames / 500);
  EXPECT_EQ(game.audio().loop(), "") << "quiet once the run is over";
  for (const char* cue : {"pop", "register", "cheer", "coins", "complete"}) {
    EXPECT_GE(game.audio().CountOf(cue), 1) << cue;
  }
  EXPECT_EQ(game.audio().CountOf("cheer"), game.LogCount("paper deliver"))
      << "one cheer per delivery";
}

}  // namespace
}  // namespace courier::testing
