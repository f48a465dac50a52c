/*
 * Drives onto the delivery points of the route fixture and checks riders, receivers, confetti and
 * papers. The throw starts in the frame of the contact and ends when the vehicle leaves, while the
 * cheer and the confetti follow about 0.3 s of scaled time later. Points count from 1 but list
 * entries and object names from 0, so point 3 belongs to Receiver2 and Confetti2.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/run/vehicle.h"
#include "platform/motion/animator.h"
#include "tests/game/run/route_fixture.h"

namespace game::testing {
namespace {

constexpr int kRiders = 6;

// Point p (1 to 10) of the route fixture stands at z = 100 + 10 (p - 1); its paper, target,
// receiver and confetti are entry p - 1 of the vehicle's lists.
float PointZ(int point) {
  return 100.0f + 10.0f * static_cast<float>(point - 1);
}

class Delivery : public RouteTest {
 protected:
  void SetUp() override { Open("run/route.json"); }
  bool Throwing(int rider) {
    return game.Get<platform::Animator>("Rig/Riders/Rider" + std::to_string(rider))
        .GetBool("throwRight");
  }
  bool Happy(int entry) {
    return game.Get<platform::Animator>("Rig/Delivery/Receiver" + std::to_string(entry))
        .GetBool("happy");
  }
  bool ConfettiShown(int entry) {
    return game.At("Rig/Delivery/Confetti" + std::to_string(entry)).activeSelf();
  }
};

struct ThrowCase {
  int point;
  // How many riders throw, taken from Rider0 upwards: 5 means that riders 0 to 4 throw and Rider5
  // does not.
  int throwers;
};
// GoogleTest finds this by argument-dependent lookup and prints its text for the parameter instead
// of raw bytes.
void PrintTo(const ThrowCase& c, std::ostream* os) {
  *os << "CheckPoint" << c.point;
}

class DeliveryThrow : public Delivery, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(DeliveryThrow, RidersThrowWhileTouchingAndAllStopOnLeaving) {
  const ThrowCase c = GetParam();
  DriveTo(PointZ(c.point));
  EXPECT_EQ(game.LogCount("paper deliver"), 1);
  for (int r = 0; r < kRiders; ++r) EXPECT_EQ(Throwing(r), r < c.throwers) << "rider " << r;

  // Every rider is throwing as the vehicle leaves, the sixth included even at point 1, so that
  // leaving must stop all six.
  game.Get<platform::Animator>("Rig/Riders/Rider5").SetBool("throwRight", true);
  DriveTo(kAway);
  for (int r = 0; r < kRiders; ++r) EXPECT_FALSE(Throwing(r)) << "rider " << r;
}

INSTANTIATE_TEST_SUITE_P(Points, DeliveryThrow,
                         ::testing::Values(ThrowCase{1, 5}, ThrowCase{2, 6}, ThrowCase{10, 6}),
                         [](const auto& info) {
                           return "Point" + std::to_string(info.param.point);
                         });

TEST_F(Delivery, ReceiverCheersAndConfettiShowsThreeTenthsLater) {
  DriveTo(PointZ(3));
  EXPECT_FALSE(Happy(2));
  EXPECT_FALSE(ConfettiShown(2));
  // Checks at 0.25 s and 0.35 s bracket the delay.
  game.StepSeconds(0.25);
  EXPECT_FALSE(Happy(2));
  EXPECT_FALSE(ConfettiShown(2));
  game.StepSeconds(0.1);
  EXPECT_TRUE(Happy(2));
  EXPECT_TRUE(ConfettiShown(2));
  // The neighbouring entries would change if the point were matched to its entry off by one.
  for (int other : {1, 3}) {
    EXPECT_FALSE(Happy(other));
    EXPECT_FALSE(ConfettiShown(other));
  }
}

TEST_F(Delivery, PaperJoinsTheNewParentAndReachesItsTarget) {
  // Looked up before the contact, which moves the paper under Delivered and so changes its path.
  platform::Object& paper = game.At("Rig/VehicleRig/Vehicle/Paper3");
  const glm::vec3 target = game.At("Rig/Delivery/Target3").node().position();
  DriveTo(PointZ(4));
  EXPECT_EQ(paper.node().parent(), &game.At("Rig/Delivery/Delivered").node());
  // Still in flight at 0.5 s and on the target by 0.8 s.
  game.StepSeconds(0.5);
  EXPECT_GT(glm::distance(paper.node().position(), target), 0.01f);
  game.StepSeconds(0.3);
  ExpectNear(paper.node().position(), target);
}

TEST_F(Delivery, FrozenTimeHoldsAPendingCheer) {
  DriveTo(PointZ(1));
  // Frozen before the 0.3 s have passed; the frames below still run, but a cheer counted in real
  // time would show up.
  game.world().SetTimeScale(0);
  game.StepSeconds(1.0);
  EXPECT_FALSE(Happy(0));
  EXPECT_FALSE(ConfettiShown(0));
}

TEST_F(Delivery, TouchingAPointAgainRepeatsItsRule) {
  DriveTo(PointZ(2));
  game.StepSeconds(0.4);
  DriveTo(kAway);
  // Both results of the first visit are undone by hand, otherwise the final checks would pass
  // without a second cheer.
  game.Get<platform::Animator>("Rig/Delivery/Receiver1").SetBool("happy", false);
  game.At("Rig/Delivery/Confetti1").SetActive(false);

  DriveTo(PointZ(2));
  EXPECT_EQ(game.LogCount("paper deliver"), 2);
  EXPECT_TRUE(Throwing(5));
  game.StepSeconds(0.4);
  EXPECT_TRUE(Happy(1));
  EXPECT_TRUE(ConfettiShown(1));
}

}  // namespace
}  // namespace game::testing
