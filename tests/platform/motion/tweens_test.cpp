/*
 * Checks the Tweens service, which moves an object's node to a world position over a duration as
 * its World is stepped. The fixture steps at 60 frames per second, so durations translate directly
 * into frame counts and arrival can be pinned to one exact frame. The tests also cover what may
 * happen during a move: reparenting, destruction, a stopped clock, a second move, and the service
 * and its World ending in either order.
 */
#include "platform/motion/tweens.h"

#include <gtest/gtest.h>

#include <memory>

#include <glm/geometric.hpp>

#include "platform/core/world.h"

namespace platform {
namespace {

constexpr double kStep = 1.0 / 60;
const glm::vec3 kStart{1.0f, 0.0f, 2.0f};
const glm::vec3 kTarget{4.3f, 0.7f, -2.45f};  // off the unit grid: nothing may snap

class TweensTest : public testing::Test {
 protected:
  TweensTest() { parcel.node().SetPosition(kStart); }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(kStep);
  }
  // 0 at the start, 1 at the target, measured along the way.
  float Progress() const {
    // The distance from the start is unsigned, so this measures progress as long as the parcel
    // stays on the straight line to the target.
    return glm::distance(kStart, parcel.node().position()) / glm::distance(kStart, kTarget);
  }

  // Declaration order matters: `tweens` and `parcel` are built from `world`, and members are
  // destroyed in reverse, so here the service goes before its World.
  World world;
  Tweens tweens{world};
  Object& parcel = world.CreateObject("Parcel");
};

TEST_F(TweensTest, ReachesTheTargetExactlyAtTheDurationAndNotBefore) {
  ASSERT_EQ(world.Find<Tweens>(), &tweens);
  tweens.MoveTo(parcel, kTarget, 0.5f);
  float last = 0.0f;
  // 0.5 s is 30 frames. Frames 1 to 29 must each advance and still fall short of the target.
  for (int frame = 1; frame < 30; ++frame) {
    Step(1);
    const float p = Progress();
    EXPECT_GT(p, last) << "frame " << frame;
    EXPECT_LT(p, 1.0f) << "frame " << frame;
    if (frame == 15) {
      // Frame 15 is half the time, where a linear move would be at 0.5.
      EXPECT_GT(p, 0.6f) << "eases out: most of the way in the first half";
    }
    last = p;
  }
  EXPECT_EQ(tweens.activeCount(), 1u);
  Step(1);
  // Exact equality: the final step has to land on the target itself, with no interpolation
  // residue.
  EXPECT_EQ(parcel.node().position(), kTarget);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweensTest, KeepsItsWorldCourseAfterTheObjectIsReparented) {
  Object& truck = world.CreateObject("Truck");
  truck.node().SetPosition({10, 0, 0});
  truck.node().SetEulerAngles({0, 90, 0});
  tweens.MoveTo(parcel, kTarget, 1.0f);
  Step(20);
  parcel.node().SetParent(&truck.node(), false);  // the parcel jumps with its local values
  Step(20);
  truck.node().SetPosition({12, 1, 3});  // moving the new parent does not move the end point
  // 20 + 20 + 20 frames make up the full second.
  Step(20);
  // A small tolerance, because the world position now passes through the truck's rotation and
  // offset.
  EXPECT_LT(glm::distance(parcel.node().position(), kTarget), 1e-5f);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweensTest, TweenOfADestroyedObjectIsDropped) {
  Object& other = world.CreateObject("Other");
  tweens.MoveTo(parcel, kTarget, 1.0f);
  tweens.MoveTo(other, kTarget, 1.0f);
  Step(5);
  world.Destroy(parcel);
  Step(1);
  EXPECT_EQ(tweens.activeCount(), 1u);
  // With the 6 frames already run this exceeds the 60 that the other tween needs.
  Step(60);
  EXPECT_EQ(other.node().position(), kTarget) << "the other tween carried on";
}

TEST_F(TweensTest, WaitsAtTimeScaleZero) {
  tweens.MoveTo(parcel, kTarget, 0.5f);
  Step(10);
  const glm::vec3 held = parcel.node().position();
  world.SetTimeScale(0.0f);
  Step(60);
  EXPECT_EQ(parcel.node().position(), held);
  EXPECT_EQ(tweens.activeCount(), 1u);
  world.SetTimeScale(1.0f);
  // The 60 paused frames count for nothing: 10 + 19 is one frame short of the 30, and the next one
  // arrives.
  Step(19);
  EXPECT_NE(parcel.node().position(), kTarget);
  Step(1);
  EXPECT_EQ(parcel.node().position(), kTarget);
}

TEST_F(TweensTest, SecondMoveReplacesTheFirstFromWhereTheObjectIsNow) {
  tweens.MoveTo(parcel, {100, 0, 0}, 2.0f);
  Step(10);
  const glm::vec3 midway = parcel.node().position();
  tweens.MoveTo(parcel, kTarget, 0.5f);
  EXPECT_EQ(tweens.activeCount(), 1u);
  Step(1);
  // A jump straight to the target would make both distances equal and fail.
  EXPECT_LT(glm::distance(parcel.node().position(), midway), glm::distance(midway, kTarget))
      << "starts from where the first tween left it";
  Step(29);
  EXPECT_EQ(parcel.node().position(), kTarget);
}

TEST(TweensLifetime, GoneTweensStopMovingAndMayOutliveTheirWorld) {
  World world;
  Object& parcel = world.CreateObject("Parcel");
  {
    Tweens early(world);
    early.MoveTo(parcel, kTarget, 1.0f);
  }
  EXPECT_EQ(world.Find<Tweens>(), nullptr);
  world.Step(kStep);
  // No step ran while `early` existed, so the parcel must still be at the origin.
  EXPECT_EQ(parcel.node().position(), glm::vec3(0.0f)) << "a gone service moves nothing";

  auto shortLived = std::make_unique<World>();
  Tweens late(*shortLived);
  // The tween is still pending when the World goes, so the destructor of `late` runs with both its
  // World and its object gone.
  late.MoveTo(shortLived->CreateObject("Coin"), kTarget, 1.0f);
  shortLived.reset();  // `late` goes after its World, at the end of the test
}

}  // namespace
}  // namespace platform
