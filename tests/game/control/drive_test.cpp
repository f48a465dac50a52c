/*
 * Plays the drive scene through GameManager: holding the primary pointer runs the vehicle and
 * camera path followers and sets the riders' "move" flag, and releasing it stops them all. isStart
 * blocks the drive, while isVehicleHitCar interrupts the followers for one frame. ClonePop and
 * VehiHitPos are called by name, the first respawning the rig after a delay, the second at once.
 * SetUp only loads the scene, so the first Step in a test is also the scene's first frame.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/control/game_manager.h"
#include "platform/motion/animator.h"
#include "platform/motion/path_follower.h"
#include "tests/game/run/route_fixture.h"

namespace game::testing {
namespace {

// Rider0 to Rider5 are driven; the scene also has a Rider6, which serves as the one too many.
constexpr int kRiders = 6;

class Drive : public RouteTest {
 protected:
  void SetUp() override {
    game.UseScenes({"control/drive.json"});
    game.Load(0);
  }
  GameManager& manager() { return game.Get<GameManager>("Rig/Manager"); }
  bool Moving(int rider) {
    return game.Get<platform::Animator>("Rig/Riders/Rider" + std::to_string(rider)).GetBool("move");
  }
  bool Running(const char* rig) {
    return game.Get<platform::PathFollower>(std::string("Rig/") + rig).running();
  }
  // All riders and both followers must agree, so a partial start or stop fails as well.
  void ExpectDriving(bool driving) {
    for (int r = 0; r < kRiders; ++r) EXPECT_EQ(Moving(r), driving) << "rider " << r;
    EXPECT_EQ(Running("VehicleRig"), driving);
    EXPECT_EQ(Running("CameraRig"), driving);
  }
  int SpareVehicles() {
    // Spares are created as children of the rig, so this count relies on the vehicle being its
    // only other child.
    return game.At("Rig/VehicleRig").node().childCount() - 1;  // besides the vehicle itself
  }
};

TEST_F(Drive, HoldingDrivesAndReleasingStopsInTheNextFrame) {
  // A seventh rider listed by the author is never driven.
  manager().ANIMATOR.emplace_back(&game.Get<platform::Animator>("Rig/Riders/Rider6"));
  game.Hold(true);
  game.Step(30);
  ExpectDriving(true);
  EXPECT_FALSE(Moving(6));
  EXPECT_FALSE(game.At("HUD/Help").activeSelf());
  EXPECT_GT(game.At("Rig/VehicleRig").node().position().z, 2.0f);

  game.Hold(false);
  game.Step();
  ExpectDriving(false);
  // The help does not come back on release; once a drive has begun it stays hidden.
  EXPECT_FALSE(game.At("HUD/Help").activeSelf());
}

TEST_F(Drive, IsStartHoldsTheDriveUntilClonePopClearsIt) {
  manager().isStart = true;
  game.Hold(true);
  game.Step(10);
  ExpectDriving(false);
  EXPECT_TRUE(game.At("HUD/Help").activeSelf());

  ASSERT_TRUE(Call("Rig/Manager", "ClonePop"));
  // The two waits, 144 frames and then 12 more, bracket the moment of clearing between 2.4 and 2.6
  // s without pinning the exact frame.
  game.StepSeconds(2.4);
  EXPECT_TRUE(manager().isStart);
  game.StepSeconds(0.2);
  EXPECT_FALSE(manager().isStart);
  // The pointer has been held since the start, so the drive begins without a new press.
  game.Step();
  ExpectDriving(true);
}

TEST_F(Drive, IsVehicleHitCarStopsTheFollowersForOneFrame) {
  manager().isVehicleHitCar = true;
  game.Hold(true);
  game.Step();
  // The manager clears the flag in the same frame it acts on it, which is why the stop lasts one
  // frame. The riders' animation and the hidden help are not affected.
  EXPECT_FALSE(manager().isVehicleHitCar);
  EXPECT_FALSE(Running("VehicleRig"));
  EXPECT_FALSE(Running("CameraRig"));
  EXPECT_TRUE(Moving(0));
  EXPECT_FALSE(game.At("HUD/Help").activeSelf());
  game.Step();
  ExpectDriving(true);
}

TEST_F(Drive, ClonePopRespawnsOnceAtTheRespawnPoint) {
  game.Step();
  platform::Node& rig = game.At("Rig/VehicleRig").node();
  rig.SetPosition({0, 0, 12});
  rig.SetEulerAngles({0, 45, 0});
  manager().hitPos = {0, 0, 5};
  manager().camPos = {0, 6, -3};
  // Both calls reach the log, hence two lines below, yet only one spare appears and n counts one.
  Call("Rig/Manager", "ClonePop");
  Call("Rig/Manager", "ClonePop");
  game.StepSeconds(2.6);

  EXPECT_TRUE(manager().isOnce);
  EXPECT_EQ(manager().n, 1);
  EXPECT_EQ(game.LogCount("hit function"), 2);
  ASSERT_EQ(SpareVehicles(), 1);
  ExpectNear(rig.position(), {0, 0, 5});
  ExpectNear(game.At("Rig/CameraRig").node().position(), {0, 6, -3});
  const platform::Node& spare = game.At("Rig/VehicleRig/SpareVehicle").node();
  // Here the spare ends at hitPos itself, whereas after VehiHitPos it is displaced by the rig's
  // move.
  ExpectNear(spare.position(), {0, 0, 5});
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1. The
  // expected yaw is 30 degrees, not the 45 the rig was turned to.
  EXPECT_NEAR(std::abs(glm::dot(spare.rotation(), platform::QuatFromEulerDegrees({0, 30, 0}))),
              1.0f, 1e-5f);
}

TEST_F(Drive, VehiHitPosPlacesTheCloneBeforeMovingTheRig) {
  game.Step();
  platform::Node& rig = game.At("Rig/VehicleRig").node();
  rig.SetPosition({0, 0, 12});
  manager().hitPos = {0, 0, 5};
  Call("Rig/Manager", "VehiHitPos");
  ExpectNear(rig.position(), {0, 0, 5});
  // Placed at hitPos, then carried along by the rig's move from 12 to 5.
  ExpectNear(game.At("Rig/VehicleRig/SpareVehicle").node().position(), {0, 0, -2});
  // There is no once-only guard on this path: each call adds another spare and leaves isOnce and n
  // alone.
  Call("Rig/Manager", "VehiHitPos");
  EXPECT_EQ(SpareVehicles(), 2);
  EXPECT_EQ(game.LogCount("hit function"), 2);
  EXPECT_FALSE(manager().isOnce);
  EXPECT_EQ(manager().n, 0);
}

}  // namespace
}  // namespace game::testing
