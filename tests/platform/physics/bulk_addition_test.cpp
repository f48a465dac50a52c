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

// Volumes of every kind strewn over a field, many of them overlapping: still solids, still
// triggers, kinematic bodies and kinematic triggers, of sizes from 0.5 to 3.5 m, with an old
// still strip and an old mover there before them. Each run adds them `perFrame` at a time, then
// moves every seventh still volume onto its neighbour and sweeps the mover through the field;
// returns the notices of each phase, sorted.
class StrewnField : public PhysicsTest {
 public:
  static constexpr int kVolumes = 700;
  static constexpr float kField = 60.0f;  // m

  void TestBody() override {}

  struct Phases {
    Log built, moved, swept;
  };

  // `settle`: frames between making the strip and the mover and making the field.
  Phases Run(int perFrame, int settle = 3) {
    Make("Strip", Trigger({.size = {kField, 1, 2}}), {kField / 2, 0, kField / 2});
    Object& mover = Make("Mover", {.size = {2, 2, 2}, .body = BodyKind::Kinematic}, {-10, 0, 0});
    Frames(settle);
    std::vector<Object*> still;
    uint32_t seed = 12345;
    for (int i = 0; i < kVolumes; ++i) {
      const int kind = static_cast<int>(Next(seed) % 4);
      VolumeSpec spec{.size = glm::vec3(0.5f + 3.0f * Unit(seed), 0.5f + 3.0f * Unit(seed),
                                        0.5f + 3.0f * Unit(seed)),
                      .trigger = kind % 2 == 1,
                      .body = kind >= 2 ? BodyKind::Kinematic : BodyKind::None};
      const glm::vec3 at{kField * Unit(seed), 2.0f * Unit(seed), kField * Unit(seed)};
      Object& o = Make("V" + std::to_string(i), spec, at);
      if (kind < 2) still.push_back(&o);
      if ((i + 1) % perFrame == 0) Frames(1);
    }
    Frames(3);
    Phases p;
    p.built = Sorted(Take());
    for (size_t i = 7; i < still.size(); i += 7) {
      still[i]->node().SetPosition(still[i - 1]->node().position());
    }
    Frames(2);
    p.moved = Sorted(Take());
    for (float x = 0; x <= kField; x += 1.0f) {
      mover.node().SetPosition({x, 0, x});
      Frames(1);
    }
    p.swept = Sorted(Take());
    return p;
  }

 private:
  static uint32_t Next(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  }
  static float Unit(uint32_t& seed) { return static_cast<float>(Next(seed) % 10000) / 10000.0f; }
  static Log Sorted(Log log) {
    std::sort(log.begin(), log.end());
    return log;
  }
};

TEST(BulkAddition, AFieldAddedAtOnceTouchesWhatItTouchesAddedFewAtATime) {
  const StrewnField::Phases fewAtATime = StrewnField().Run(10);
  // Enough of each kind of pair that a tree missing some would show.
  EXPECT_GT(fewAtATime.built.size(), 400u);
  EXPECT_GT(fewAtATime.moved.size(), 40u);
  EXPECT_GT(fewAtATime.swept.size(), 40u);
  for (const int perFrame : {StrewnField::kVolumes, StrewnField::kVolumes / 2}) {
    SCOPED_TRACE(perFrame);
    const StrewnField::Phases p = StrewnField().Run(perFrame);
    EXPECT_EQ(p.built, fewAtATime.built);
    EXPECT_EQ(p.moved, fewAtATime.moved);
    EXPECT_EQ(p.swept, fewAtATime.swept);
  }
}

// A retry: the whole world torn down and built again, the same, in one frame.
TEST(BulkAddition, AFieldTornDownAndBuiltAgainInOneFrameTouchesAsTheFirstTime) {
  StrewnField field;
  const StrewnField::Phases first = field.Run(StrewnField::kVolumes);
  for (Object* o : field.world.roots()) field.world.Destroy(*o);
  const StrewnField::Phases again = field.Run(StrewnField::kVolumes, 0);
  EXPECT_EQ(again.built, first.built);
  EXPECT_EQ(again.moved, first.moved);
  EXPECT_EQ(again.swept, first.swept);
}

}  // namespace
}  // namespace platform::testing

namespace platform::testing {
namespace {

// Volumes that share a node all follow it, however many join or leave it, and the ones that
// left follow nothing.
// Something that moves but stands in the still tree (a car parked long enough, a kinematic
// body never moved, a body asleep), then a batch far larger than the world adds a trigger
// around it: the trigger reports it as it does when it comes in a small batch.
TEST(BulkAddition, ATriggerAddedInABigBatchMeetsWhatStandsStillInside) {
  struct Case {
    const char* what;
    int filler;  // still volumes far away in the same batch
    bool parked, asleep;
  };
  const Case cases[] = {
      {"a parked car, small batch", 10, true, false},
      {"a parked car, big batch", 300, true, false},
      {"a kinematic body never moved, big batch", 300, false, false},
      {"a body asleep on the ground, big batch", 300, false, true},
  };
  struct Scene : PhysicsTest {
    void TestBody() override {}
  };
  for (const Case& c : cases) {
    Scene t;
    if (c.asleep) {
      t.Make("Ground", {.size = {20, 1, 20}}, {0, -0.5f, 0});
      t.Make("Standing", {.body = BodyKind::Dynamic}, {0, 0.5f, 0});
      t.Frames(300);
    } else {
      Object& car = t.Make("Standing", {.body = BodyKind::Kinematic}, {0, 0.5f, 0});
      t.Frames(1);
      if (c.parked) car.node().SetPosition({0.1f, 0.5f, 0});
      t.Frames(6);
    }
    t.Take();
    t.Make("Zone", Trigger({.size = {4, 4, 4}}), {0, 0.5f, 0});
    for (int i = 0; i < c.filler; ++i) {
      t.Make("Far" + std::to_string(i), {}, {1000.0f + 3.0f * static_cast<float>(i), 0, 0});
    }
    t.Frames(4);
    Log notices = t.Take();
    std::sort(notices.begin(), notices.end());
    EXPECT_EQ(notices, (Log{"+Standing:Zone", "+Zone:Standing"})) << c.what;
  }
}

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
