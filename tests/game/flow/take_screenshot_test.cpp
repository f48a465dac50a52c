/*
 * Presses the screenshot hotkeys in small scenes and checks the file name, size multiplier and
 * stored counter of each capture. The fixture's screen records captures instead of writing images,
 * so a test presses a key, steps a frame and reads the list. The counter lives in the store under
 * "number": a shot uses the current value in its name and leaves the next one behind. The last
 * test swaps in a screen of its own to look at the state of the world at the moment of capture.
 */
#include "game/flow/take_screen_shot.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/recording_screen.h"
#include "platform/motion/animator_culling.h"
#include "tests/common/game_fixture.h"

namespace game {
namespace {

using courier::testing::GameFixture;

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override { Use("flow/shot_hotkeys.json"); }
  // The product name is set before the load, so it is in place from the scene's first frame on.
  // The step runs that frame, so the tests start with the scene already running.
  void Use(const std::string& scene) {
    game.UseScenes({scene});
    game.runtime().app().productName = "Courier";
    game.Load(0);
    game.Step();
  }
  // In the order of capture, which the test with both keys depends on.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& c : game.screen().captures()) names.push_back(c.fileName);
    return names;
  }
  GameFixture game;
};

struct ShotCase {
  const char* what;
  int width;
  int height;
  // Empty leaves the key out of the store, as on a first start; the shot is then numbered 0.
  std::optional<int32_t> number;
  platform::Key key;
  std::string fileName;
  int multiplier;
  // One more than the number in the file name: with 3 stored, the file ends in "-3.png" and the
  // store holds 4.
  int32_t numberAfter;
};

class ScreenshotName : public ScreenshotTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ScreenshotName, CarriesProductScreenSizeAndCounter) {
  const ShotCase& c = GetParam();
  // The size changes after the scene has started, so the name has to use the size at the time of
  // the shot.
  game.screen().SetSize(c.width, c.height);
  if (c.number) game.store().SetInt("number", *c.number);
  game.PressKey(c.key);
  game.Step();
  ASSERT_EQ(game.screen().captures().size(), 1u);
  EXPECT_EQ(game.screen().captures()[0].fileName, c.fileName);
  EXPECT_EQ(game.screen().captures()[0].multiplier, c.multiplier);
  // The default of -1 tells a counter that was never written from one that holds 0.
  EXPECT_EQ(game.store().GetInt("number", -1), c.numberAfter);
}

// The H file carries the screen size, not the five times larger size of the image.
INSTANTIATE_TEST_SUITE_P(TakeScreenShot, ScreenshotName,
                         ::testing::Values(ShotCase{"freshStore", 540, 960, std::nullopt,
                                                    platform::Key::G,
                                                    "Courier_ScreenShot-540X960-0.png", 1, 1},
                                           ShotCase{"stored", 640, 960, 3, platform::Key::G,
                                                    "Courier_ScreenShot-640X960-3.png", 1, 4},
                                           ShotCase{"high", 640, 960, 3, platform::Key::H,
                                                    "Courier_HIGH_ScreenShot-640X960-3.png", 5, 4}),
                         [](const auto& info) { return std::string(info.param.what); });

// H is pressed first on purpose: the order of captures is fixed and does not follow the presses.
// Both shots draw on the same counter, so G takes 7, H takes 8 and 9 is left.
TEST_F(ScreenshotTest, BothKeysInOneFrameCaptureGThenH) {
  game.store().SetInt("number", 7);
  game.PressKey(platform::Key::H);
  game.PressKey(platform::Key::G);
  game.Step();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Courier_ScreenShot-540X960-7.png",
                                               "Courier_HIGH_ScreenShot-540X960-8.png"}));
  EXPECT_EQ(game.store().GetInt("number", -1), 9);
}

TEST_F(ScreenshotTest, AKeyCountsOnlyInTheFrameItGoesDown) {
  game.PressKey(platform::Key::G);
  // Thirty frames after one press still give one shot; it takes a new press to get the second,
  // numbered 1.
  game.Step(30);
  EXPECT_EQ(game.screen().captures().size(), 1u);
  game.PressKey(platform::Key::G);
  game.Step();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Courier_ScreenShot-540X960-0.png",
                                               "Courier_ScreenShot-540X960-1.png"}));
}

// With a time scale of 0 the game's time stands still, but the hotkeys must still be read each
// frame.
TEST_F(ScreenshotTest, WorksWhileTheGameIsFrozen) {
  game.world().SetTimeScale(0.0f);
  game.PressKey(platform::Key::H);
  game.Step();
  EXPECT_EQ(Names(), std::vector<std::string>{"Courier_HIGH_ScreenShot-540X960-0.png"});
}

TEST(TakeScreenShot, TheKeyFieldChangesNoHotkey) {
  GameFixture game;
  game.UseScenes({"flow/shot_other_key.json"});
  game.runtime().app().productName = "Courier";
  game.Load(0);
  game.Step();
  game.PressKey(platform::Key::K);
  game.Step();
  // Checked before G is pressed, so that the single capture below can only come from G.
  EXPECT_TRUE(game.screen().captures().empty());
  game.PressKey(platform::Key::G);
  game.Step();
  EXPECT_EQ(game.screen().captures().size(), 1u);
}

TEST(TakeScreenShot, ProductNameComesFromTheApplication) {
  GameFixture game;
  game.UseScenes({"flow/shot_hotkeys.json"});
  game.runtime().app().productName = "Parcel Run";
  game.Load(0);
  // No step has run since the load, so this press falls in the scene's first frame. The space in
  // the product name goes into the file name unchanged.
  game.PressKey(platform::Key::G);
  game.Step();
  ASSERT_EQ(game.screen().captures().size(), 1u);
  EXPECT_EQ(game.screen().captures()[0].fileName, "Parcel Run_ScreenShot-540X960-0.png");
}

// A shot is drawn in the middle of the frame: characters out of view are posed for it first, as
// a frame of them all posed would show them.
TEST(TakeScreenShot, CharactersOutOfViewArePosedForTheShot) {
  // Stands in for the screen and takes no picture: each capture notes how many characters are
  // still culled at that moment. It is declared before the game, so it outlives the world that
  // uses it.
  struct PoseProbe : platform::Screen {
    platform::World* world = nullptr;
    std::vector<size_t> waiting;  // unposed characters at each capture
    int width() const override { return 540; }
    int height() const override { return 960; }
    void Capture(const std::string&, int) override {
      waiting.push_back(world->Find<platform::AnimatorCulling>()->culledCount());
    }
  } probe;
  GameFixture game;
  game.UseScenes({"flow/shot_unseen_character.json"});
  game.Load(0);
  // Set before the probe is provided, since Capture dereferences it.
  probe.world = &game.world();
  const platform::Hook shown = game.world().Provide<platform::Screen>(&probe);
  game.Step(3);
  // Without a culled character beforehand, a count of 0 at the capture would prove nothing.
  ASSERT_EQ(game.world().Get<platform::AnimatorCulling>().culledCount(), 1u) << "out of view";
  game.PressKey(platform::Key::G);
  game.Step();
  // One element with the value 0: a single capture was taken, and no character was waiting for its
  // pose.
  EXPECT_EQ(probe.waiting, std::vector<size_t>{0});
}

}  // namespace
}  // namespace game
