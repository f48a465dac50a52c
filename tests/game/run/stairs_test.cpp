/*
 * Checks the finale of a run on a small fixture route: money blocks slide off the vehicle over the
 * stairs, land on steps, and the level completes. The tests place the rig at points along z
 * instead of driving it: parcels, then the gate that turns them into money, then the stair start,
 * which detaches both stacks. From there they step frames and follow progress through log counts,
 * active flags and positions. Those that move blocks by hand first set the time scale to 0, which
 * stops the slide while contacts go on arriving. The last tests cover the ground contact and
 * reloading the level.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/control/cam_follower.h"
#include "game/run/vehicle.h"
#include "platform/physics/volume.h"
#include "tests/game/run/route_fixture.h"

namespace game::testing {
namespace {

// Where the stairs fixture puts its objects along z: three parcels, the cash-in gate, the low
// step that starts stair mode, and the ground. The landing steps stand behind the stair start,
// where the money stack slides to.
constexpr float kParcels[] = {10, 20, 30};
constexpr float kGate = 40, kStairStart = 60, kGround = 80;

class Stairs : public RouteTest {
 protected:
  void SetUp() override { Open("run/stairs.json"); }
  // Picks up `count` parcels and, if any, cashes them in: that many money blocks.
  void LoadMoney(int count) {
    // The route has three parcels, so `count` may be 0 to 3. With 0 the rig never visits the gate.
    for (int i = 0; i < count; ++i) DriveTo(kParcels[i]);
    if (count > 0) DriveTo(kGate);
  }
  bool Active(const char* path) { return game.At(path).activeSelf(); }
};

struct FinaleCase {
  int blocks;
  int landed;  // blocks that land on a step; the last one is let go instead
};
void PrintTo(const FinaleCase& c, std::ostream* os) {
  *os << c.blocks << " blocks";
}

// Stairs is a plain fixture, so the parameter comes in through the interface class rather than
// TestWithParam.
class StairFinale : public Stairs, public ::testing::WithParamInterface<FinaleCase> {};

TEST_P(StairFinale, BlocksLandUntilOneIsLeftThenTheLevelCompletesAFrameLater) {
  const FinaleCase c = GetParam();
  LoadMoney(c.blocks);
  ASSERT_EQ(stockPlacement().childCount(), c.blocks);
  // From here on the log holds just what the stair start and the finale write.
  game.ClearLog();
  DriveTo(kStairStart);
  // An empty stack completes in the very frame of the stair start. Otherwise the last block is let
  // go first, logged as "Step hit", and "end point" must follow exactly one frame later.
  if (c.blocks > 0) {
    for (int frame = 0; frame < 300 && game.LogCount("Step hit") == 0; ++frame) game.Step();
    ASSERT_EQ(game.LogCount("Step hit"), 1);
    EXPECT_EQ(game.LogCount("end point"), 0);
    game.Step();
  }
  EXPECT_EQ(game.LogCount("end point"), 1);
  EXPECT_EQ(game.LogCount("stock entered step"), c.landed);
  EXPECT_EQ(stockPlacement().childCount(), 0);
  EXPECT_FALSE(vehicle().isStep);
  EXPECT_EQ(Active("StepA"), c.landed < 1);
  EXPECT_EQ(Active("StepB"), c.landed < 2);
  EXPECT_TRUE(Active("StepC"));

  // Samples on both sides of each delay, counted from the completion: no effect at 0.95 s, one at
  // 1.05 s; the header still shown at 1.9 s and gone at 2.0 s.
  game.StepSeconds(0.95);
  EXPECT_EQ(RootsNamed("CompleteEffect"), 0);
  game.StepSeconds(0.1);
  ASSERT_EQ(RootsNamed("CompleteEffect"), 1);
  ExpectNear(game.At("CompleteEffect").node().position(),
             stockPlacement().position() + glm::vec3(0, 5, 0));
  game.StepSeconds(0.85);
  EXPECT_TRUE(Active("HUD/Header"));
  game.StepSeconds(0.1);
  EXPECT_FALSE(Active("HUD/Header"));
  EXPECT_EQ(game.LogCount("end point"), 1);
}

// Three blocks land on StepA and StepB and the third is let go, so StepC stays active; a lone
// block is let go without landing.
INSTANTIATE_TEST_SUITE_P(MoneyBlocks, StairFinale,
                         ::testing::Values(FinaleCase{0, 0}, FinaleCase{1, 0}, FinaleCase{3, 2}),
                         [](const auto& info) {
                           return std::to_string(info.param.blocks) + "Blocks";
                         });

TEST_F(Stairs, ALandedBlockSitsOneAboveItsStepAndRaisesTheStack) {
  LoadMoney(3);
  // Held by reference, because landing takes the block off the stack and child 0 is then another
  // one.
  const platform::Ref<platform::Object> lowest = &stockPlacement().child(0)->object();
  DriveTo(kStairStart);
  const float startHeight = stockPlacement().position().y;
  for (int frame = 0; frame < 300 && game.LogCount("stock entered step") == 0; ++frame) {
    game.Step();
  }
  ASSERT_EQ(game.LogCount("stock entered step"), 1);
  EXPECT_EQ(lowest->node().parent(), nullptr);
  ExpectNear(lowest->node().position(), game.At("StepA").node().position() + glm::vec3(0, 1, 0));
  EXPECT_NEAR(stockPlacement().position().y, startHeight + 0.15f, 1e-4f);
  // The coin sound comes after the landing, within 0.1 s, so the count is read in the landing
  // frame and compared later.
  const int coins = game.audio().CountOf("coins");
  game.StepSeconds(0.1);
  EXPECT_EQ(game.audio().CountOf("coins"), coins + 1);
}

TEST_F(Stairs, ALandedBlockThatTouchesAnotherStepLandsThereToo) {
  LoadMoney(3);
  const platform::Ref<platform::Object> lowest = &stockPlacement().child(0)->object();
  DriveTo(kStairStart);
  for (int frame = 0; frame < 300 && game.LogCount("stock entered step") == 0; ++frame) {
    game.Step();
  }
  ASSERT_EQ(game.LogCount("stock entered step"), 1);
  game.world().SetTimeScale(0);  // hold the stack still; contacts still arrive
  const float height = stockPlacement().position().y;
  // Put by hand at the step's own position; the landing must lift it to one above, use up the step
  // and raise the stack by a further 0.15.
  lowest->node().SetPosition(game.At("StepC").node().position());
  game.Step();
  EXPECT_EQ(game.LogCount("stock entered step"), 2);
  EXPECT_FALSE(Active("StepC"));
  ExpectNear(lowest->node().position(), game.At("StepC").node().position() + glm::vec3(0, 1, 0));
  EXPECT_NEAR(stockPlacement().position().y, height + 0.15f, 1e-4f);
}

TEST_F(Stairs, ALoneBlockLetGoAwayFromEveryStepStaysWhereItWasLetGo) {
  LoadMoney(1);
  const platform::Ref<platform::Object> block = &stockPlacement().child(0)->object();
  // The vehicle's rear still touches the stair start, but the stack is past its edge.
  DriveTo(kStairStart + 1.3f);
  for (int frame = 0; frame < 60 && game.LogCount("Step hit") == 0; ++frame) game.Step();
  ASSERT_EQ(game.LogCount("Step hit"), 1);
  ASSERT_EQ(block->node().parent(), nullptr);
  const glm::vec3 letGo = block->node().position();
  // Nothing pulls a block down where no step lies below: a full second later it has not moved.
  game.StepSeconds(1.0);
  ExpectNear(block->node().position(), letGo);
}

// The last block, put straight above a place of the stairs and let go there.
struct SettleCase {
  const char* name;
  glm::vec3 above;      // where it is let go, from StepA's landing point
  const char* step;     // the step it comes to rest on, or none
  bool onLanded;        // on top of the block lying on StepA
  float landedHeight;   // of the block lying on StepA
  float fallingHeight;  // of the block let go
};
void PrintTo(const SettleCase& c, std::ostream* os) {
  *os << c.name;
}

class LastBlock : public Stairs, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(LastBlock, DropsStraightOntoTheStepBelowOrOntoTheBlockLyingThereElseStays) {
  const SettleCase c = GetParam();
  LoadMoney(3);
  // Child 0 will land on StepA, child 2 is the block under test, and child 1 is destroyed below so
  // that child 2 is the last one left.
  const platform::Ref<platform::Object> landed = &stockPlacement().child(0)->object();
  const platform::Ref<platform::Object> spare = &stockPlacement().child(1)->object();
  const platform::Ref<platform::Object> last = &stockPlacement().child(2)->object();
  DriveTo(kStairStart);
  for (int frame = 0; frame < 300 && game.LogCount("stock entered step") == 0; ++frame) {
    game.Step();
  }
  ASSERT_EQ(game.LogCount("stock entered step"), 1);
  ASSERT_FALSE(Active("StepA"));
  // Frozen so that the stack's slide cannot shift the block between its placing and its letting
  // go.
  game.world().SetTimeScale(0);
  landed->Get<platform::Volume>()->SetBox({0.8f, c.landedHeight, 0.5f});
  last->Get<platform::Volume>()->SetBox({0.8f, c.fallingHeight, 0.5f});
  game.world().Destroy(*spare);
  // For "OnAThinBlock" this is 1 + 2 = 3 above StepA.
  const glm::vec3 letGo = game.At("StepA").node().position() + glm::vec3(0, 1, 0) + c.above;
  last->node().SetPosition(letGo);
  game.Step(2);
  ASSERT_EQ(game.LogCount("Step hit"), 1);
  ASSERT_EQ(last->node().parent(), nullptr);
  // The drop needs running time; half a second must be enough for it.
  game.world().SetTimeScale(1);
  game.StepSeconds(0.5);

  // Starts from the letting-go point and changes the height alone: a block falls straight and
  // keeps its x and z.
  glm::vec3 rest = letGo;
  if (c.onLanded) {
    // Centres of two stacked boxes lie half of each height apart: (0.1 + 0.25) / 2 = 0.175. The
    // thin and thick cases swap the heights, so using one block's height alone would fail.
    rest.y = landed->node().position().y + (c.landedHeight + c.fallingHeight) / 2;
  } else if (*c.step) {
    rest.y = game.At(c.step).node().position().y + 1;
  }
  ExpectNear(last->node().position(), rest);
}

// The boxes are 0.8 wide, so an offset of 1.2 in x clears the block lying on StepA but is still
// above the step. An offset of 2.5 misses the stairs altogether.
INSTANTIATE_TEST_SUITE_P(
    Stairs, LastBlock,
    ::testing::Values(SettleCase{"OnAThinBlock", {0, 2, 0}, "StepA", true, 0.1f, 0.25f},
                      SettleCase{"OnAThickBlock", {0.3f, 2, 0.2f}, "StepA", true, 0.25f, 0.1f},
                      SettleCase{
                          "BesideTheBlockLyingThere", {1.2f, 2, 0}, "StepA", false, 0.25f, 0.25f},
                      SettleCase{"OnAFreeStep", {0, 2, -10}, "StepC", false, 0.25f, 0.25f},
                      SettleCase{"BesideTheStairs", {2.5f, 2, 0}, "", false, 0.25f, 0.25f},
                      SettleCase{"BetweenSteps", {0, -0.5f, -2.5f}, "", false, 0.25f, 0.25f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Stairs, BothStacksStayWhereTheStairStartLeftThemAndTheBurstsGoOffOverTheMoney) {
  LoadMoney(2);
  const platform::Ref<platform::Object> parcel = &game.At("ParcelC");
  DriveTo(kParcels[2]);  // picked up after the gate: it stays on the parcel stack
  ASSERT_EQ(parcel->node().parent(), &boxPlacement());
  DriveTo(kStairStart);
  const glm::vec3 anchor = boxPlacement().position();
  const glm::vec3 parcelAt = parcel->node().position();
  for (int frame = 0; frame < 300 && game.LogCount("stock entered step") == 0; ++frame) {
    game.Step();
  }
  ASSERT_EQ(game.LogCount("stock entered step"), 1);
  const int bursts = RootsNamed("MoneyEffect");
  // The burst follows the landing with a short delay, so up to 12 frames, 0.2 s, are allowed for
  // it.
  for (int frame = 0; frame < 12 && RootsNamed("MoneyEffect") == bursts; ++frame) game.Step();
  ASSERT_EQ(RootsNamed("MoneyEffect"), bursts + 1) << "the landing's burst";
  // The last match among the roots is taken as the new burst. The stack slides 3.8 a second, about
  // 0.063 in a frame, which the tolerance of 0.07 below covers.
  platform::Object* burst = nullptr;
  for (platform::Object* root : game.world().roots()) {
    if (root->name() == "MoneyEffect") burst = root;
  }
  // Read when the burst went off, within this frame's slide.
  ExpectNear(burst->node().position(), stockPlacement().position() + glm::vec3(0, 1, 0), 0.07f);
  game.StepSeconds(1.0);
  ExpectNear(boxPlacement().position(), anchor);
  ExpectNear(parcel->node().position(), parcelAt);
}

TEST_F(Stairs, StairStartDetachesBothStacksAndTheMoneySlidesOnScaledTime) {
  LoadMoney(3);
  DriveTo(kStairStart);
  EXPECT_TRUE(vehicle().isStep);
  EXPECT_EQ(boxPlacement().parent(), nullptr);
  EXPECT_EQ(stockPlacement().parent(), nullptr);

  // Half a second at 3.8 a second moves the stack 1.9 towards smaller z. The height must not
  // change, so no block may land on this stretch.
  const glm::vec3 start = stockPlacement().position();
  game.StepSeconds(0.5);
  ExpectNear(stockPlacement().position(), start + glm::vec3(0, 0, -3.8f * 0.5f), 1e-3f);
  ExpectNear(game.At("Rig/VehicleRig").node().position(), {0, 0, kStairStart});

  game.world().SetTimeScale(0);
  const glm::vec3 frozen = stockPlacement().position();
  game.StepSeconds(0.5);
  ExpectNear(stockPlacement().position(), frozen);
}

TEST_F(Stairs, StairModeKeepsTheFollowerCameraActive) {
  LoadMoney(1);
  // Switched off by hand first, so the stair start itself has to turn it on.
  game.At("Rig/CameraRig/Camera").SetActive(false);
  DriveTo(kStairStart);
  EXPECT_TRUE(Active("Rig/CameraRig/Camera"));
}

TEST_F(Stairs, StairStartAfterCompletionCompletesAgain) {
  DriveTo(kStairStart);
  // Waits past the effect at 1 s and the header's end at 2 s. The rig then leaves the stair start,
  // so that coming back makes a new contact.
  game.StepSeconds(2.1);
  DriveTo(kAway);
  DriveTo(kStairStart);
  EXPECT_EQ(game.LogCount("end point"), 2);
}

TEST_F(Stairs, GroundSchedulesAMoneyEffectAndEnablesTheFollowerEveryTime) {
  CamFollower& follower = game.Get<CamFollower>("Rig/CameraRig/Camera");
  ASSERT_FALSE(follower.enabled());
  DriveTo(kGround);
  EXPECT_TRUE(follower.enabled());
  EXPECT_EQ(RootsNamed("MoneyEffect"), 0);
  game.StepSeconds(0.1);
  ASSERT_EQ(RootsNamed("MoneyEffect"), 1);
  ExpectNear(game.At("MoneyEffect").node().position(),
             boxPlacement().position() + glm::vec3(0, 1, 0));

  // Undone by hand to show that a second contact enables the follower again. The count of 2 below
  // includes the first effect, which is still there.
  follower.SetEnabled(false);
  DriveTo(kAway);
  DriveTo(kGround);
  EXPECT_TRUE(follower.enabled());
  game.StepSeconds(0.1);
  EXPECT_EQ(RootsNamed("MoneyEffect"), 2);
}

TEST_F(Stairs, SecondaryPointerReloadsTheLevelUnfrozenInStairModeOrNot) {
  for (const bool stairMode : {false, true}) {
    // This reference turns false once its object is destroyed, which proves a real reload rather
    // than a reset in place. The second pass starts in the level the first one reloaded.
    const platform::Ref<platform::Object> before = &vehicle().object();
    if (stairMode) {
      LoadMoney(1);
      DriveTo(kStairStart);
      ASSERT_TRUE(vehicle().isStep);
    } else {
      DriveTo(kParcels[0]);
    }
    game.world().SetTimeScale(0);  // as after a failure
    game.PressSecondary();
    game.Step(2);
    EXPECT_FALSE(before) << "stair mode " << stairMode;
    EXPECT_EQ(game.world().activeSceneIndex(), 0);
    EXPECT_FLOAT_EQ(game.world().timeScale(), 1.0f);
    EXPECT_TRUE(vehicle().boxList.empty());
    EXPECT_FALSE(vehicle().isStep);
    // The shared instance must point to the new vehicle; vehicle() looks it up by path afresh at
    // each call.
    EXPECT_EQ(Vehicle::instance.get(), &vehicle());
  }
}

}  // namespace
}  // namespace game::testing
