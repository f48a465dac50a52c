#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/physics/physics_fixture.h"

namespace platform::testing {
namespace {

constexpr int kTrios = 150;  // 450 volumes: a batch far past the bulk threshold

// An old still trigger strip and an old kinematic body moved in place every frame, then trios
// of new volumes: a zone (trigger) with a van inside it, a probe on the strip, and a gate where
// the mover stands. Returns every contact notice, sorted, once all are built and settled.
class TrioScene : public PhysicsTest {
 public:
  void TestBody() override {}

  Log Run(int perFrame) {
    Make("Strip", Trigger({.size = {4000, 2, 2}}), {0, 0, 50});
    Object& mover = Make("Mover", {.body = BodyKind::Kinematic}, {300, 0, 100});
    auto step = [&] {
      mover.node().SetPosition({300, 0, 100});
      Frames(1);
    };
    for (int i = 0; i < 3; ++i) step();
    for (int i = 0; i < kTrios; ++i) {
      const auto x = 10.0f * static_cast<float>(i);
      Make("Zone" + std::to_string(i), Trigger({.size = {3, 3, 3}}), {x, 0, 0});
      Make("Van" + std::to_string(i), {.body = BodyKind::Kinematic}, {x, 0, 0});
      Make("Probe" + std::to_string(i), {.body = BodyKind::Kinematic}, {x, 0, 50});
      Make("Gate" + std::to_string(i), Trigger({.size = {3, 3, 3}}), {x, 0, 100});
      if ((i + 1) % perFrame == 0) step();
    }
    for (int i = 0; i < 3; ++i) step();
    Log notices = Take();
    std::sort(notices.begin(), notices.end());
    return notices;
  }
};

TEST(BulkAddition, VolumesAddedAtOnceTouchWhatTheyTouchAddedFewAtATime) {
  const Log atOnce = TrioScene().Run(kTrios);
  EXPECT_EQ(atOnce, TrioScene().Run(10));
  // Each zone with its van, each probe with the strip, and the mover with the gate it stands in.
  EXPECT_EQ(atOnce.size(), 2u * (2 * kTrios + 1));
  EXPECT_NE(std::find(atOnce.begin(), atOnce.end(), "+Gate30:Mover"), atOnce.end());
}

}  // namespace
}  // namespace platform::testing

namespace platform::testing {
namespace {

// Volumes that share a node all follow it, however many join or leave it, and the ones that
// left follow nothing.
TEST_F(PhysicsTest, EveryVolumeOfAMovedNodeFollowsIt) {
  Make("Left", Trigger(), {-2, 0, 20});
  Make("Middle", Trigger(), {0, 0, 20});
  Make("Right", Trigger(), {2, 0, 20});
  Object& van = Make("Van", {.center = {-2, 0, 0}}, {0, 0, 0});
  auto add = [&](float x) -> Volume& {
    Volume& v = van.Add<Volume>();
    v.SetCenter({x, 0, 0});
    return v;
  };
  add(0);
  Volume& right = add(2);
  Frames(1);
  van.DestroyComponent(right);  // leaves the node's list from its front
  add(2);
  Frames(1);
  van.node().SetPosition({0, 0, 20});
  Frames(1);
  Log notices = Take();
  std::sort(notices.begin(), notices.end());
  EXPECT_EQ(notices, (Log{"+Left:Van", "+Middle:Van", "+Right:Van", "+Van:Left", "+Van:Middle",
                          "+Van:Right"}));
}

}  // namespace
}  // namespace platform::testing
