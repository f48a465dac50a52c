#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "game/control/cam_follower.h"
#include "game/control/character.h"
#include "game/control/game_manager.h"
#include "game/run/crash_impact.h"
#include "game/run/vehicle.h"
#include "platform/motion/path_follower.h"
#include "platform/physics/rigid_body.h"
#include "tests/common/game_fixture.h"

namespace game {
namespace {

using courier::testing::GameFixture;

// The game's first level, driven into traffic with the pointer held all along.
TEST(Crash, TheCarIsKnockedAsideTheRigsHoldTheCameraShakesAndTheRulesKeepTheirTimes) {
  GameFixture game;
  game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
  game.Load(1);
  game.Step();
  auto& impact = game.Get<CrashImpact>("VehicleRig/Vehicle");
  platform::Object& camera = CamFollower::instance->object();
  glm::vec3 cameraRest{0.0f};
  game.Hold(true);
  for (int frame = 0; frame < 60 * 60 && !impact.crashed(); ++frame) {
    cameraRest = camera.node().localPosition();
    game.Step();
  }
  ASSERT_TRUE(impact.crashed()) << "holding all along meets the traffic";
  platform::Object* car = impact.car();
  ASSERT_NE(car, nullptr);
  const glm::vec3 carAtContact = car->node().position();
  const glm::vec3 vehicleAtContact = Vehicle::instance->object().node().position();
  const platform::RigidBody* limb = Character::instance->ragDoll.at(0).get();
  ASSERT_TRUE(limb->isKinematic());

  game.StepSeconds(0.2);
  EXPECT_GT(glm::length(camera.node().localPosition() - cameraRest), 0.01f) << "shaking";
  game.StepSeconds(0.4);
  EXPECT_EQ(camera.node().localPosition(), cameraRest) << "the shake is over and leaves no offset";
  const glm::vec3 knocked = car->node().position();
  EXPECT_GT(glm::length(knocked - carAtContact), 2.0f);
  EXPECT_GT(glm::length(knocked - vehicleAtContact), glm::length(carAtContact - vehicleAtContact))
      << "pushed away from the vehicle";
  EXPECT_FALSE(car->Get<platform::PathFollower>()->running());

  game.StepSeconds(0.3);  // 0.9 s after the contact, with the pointer still held
  EXPECT_EQ(car->node().position(), knocked) << "the car stays where it was knocked";
  EXPECT_LT(glm::length(Vehicle::instance->object().node().position() - vehicleAtContact), 0.3f)
      << "the vehicle holds still";
  EXPECT_TRUE(limb->isKinematic()) << "not limp before 1 s";
  game.StepSeconds(0.2);
  EXPECT_FALSE(limb->isKinematic()) << "limp after 1 s";
  EXPECT_EQ(game.world().timeScale(), 1.0f) << "not failed before 1.6 s";
  game.StepSeconds(0.5);
  EXPECT_EQ(game.world().timeScale(), 0.0f) << "failed 1.6 s after the contact";
  EXPECT_TRUE(game.At("HUD/FailedPanel").activeSelf());
}

struct HoldCase {
  const char* name;
  bool holdRigs;
  bool respawn;  // VehiHitPos right after the crash
  bool drives;   // holding the pointer moves the rig before the level fails
};
void PrintTo(const HoldCase& c, std::ostream* os) {
  *os << c.name;
}

class CrashHold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(CrashHold, HoldsTheRigsUntilARespawnUnlessTurnedOff) {
  const HoldCase c = GetParam();
  GameFixture game;
  game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
  game.Load(1);
  game.Step();
  auto& impact = game.Get<CrashImpact>("VehicleRig/Vehicle");
  impact.holdRigs = c.holdRigs;
  game.Hold(true);
  for (int frame = 0; frame < 60 * 60 && !impact.crashed(); ++frame) game.Step();
  ASSERT_TRUE(impact.crashed()) << "holding all along meets the traffic";
  game.StepSeconds(0.3);
  if (c.respawn) {
    ASSERT_TRUE(game.world().CallOperation(GameManager::instance->object(), "VehiHitPos",
                                           platform::OpArg{}));
  }
  const platform::Node& rig = GameManager::instance->vehicleParent->node();
  const glm::vec3 from = rig.position();
  game.StepSeconds(0.5);  // 0.8 s after the contact: before the failure
  ASSERT_EQ(game.world().timeScale(), 1.0f);
  EXPECT_EQ(glm::length(rig.position() - from) > 1.0f, c.drives)
      << "the rig went " << glm::length(rig.position() - from) << " m";
}

INSTANTIATE_TEST_SUITE_P(Crash, CrashHold,
                         ::testing::Values(HoldCase{"Held", true, false, false},
                                           HoldCase{"RespawnEndsTheHold", true, true, true},
                                           HoldCase{"HoldTurnedOff", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
