#include <algorithm>
#include <ostream>

#include <gmock/gmock.h>

#include "tests/platform/physics/physics_fixture.h"

namespace platform::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr glm::vec3 kInside{0, 0, 0};
constexpr glm::vec3 kAway{10, 0, 0};

// A zone (made first) and a parcel that comes to rest inside it.
struct StillCase {
  const char* name;
  VolumeSpec zone;
  VolumeSpec parcel;
  glm::vec3 start;   // the parcel's first place; moved inside after a frame when not kInside
  // Off in all the cases here: a trigger holds nothing up, so a dynamic parcel would fall out
  // before it could sleep.
  bool gravity;      // of a dynamic parcel
  int settleFrames;  // until the parcel is still (a dynamic one asleep)
};
void PrintTo(const StillCase& c, std::ostream* os) {
  *os << c.name;
}

class StillPairs : public PhysicsTest, public ::testing::WithParamInterface<StillCase> {};

TEST_P(StillPairs, KeepTheirContactUntestedAndEndWhenOneSideMoves) {
  const StillCase& c = GetParam();
  Make("Zone", c.zone, kInside);
  Object& parcel = Make("Parcel", c.parcel, c.start);
  if (RigidBody* body = parcel.Get<RigidBody>()) body->SetUseGravity(c.gravity);
  Frames(1);
  if (c.start != kInside) {
    parcel.node().SetPosition(kInside);
    Frames(1);
  }
  EXPECT_GE(physics.testedPairCount(), 1u) << "a new or moved pair is tested";
  Frames(c.settleFrames);
  EXPECT_THAT(Take(), ElementsAre("+Zone:Parcel", "+Parcel:Zone"));

  for (int i = 0; i < 5; ++i) {
    Frames(1);
    EXPECT_EQ(physics.testedPairCount(), 0u) << "frame " << i;
    EXPECT_EQ(physics.visitedPairCount(), 0u) << "frame " << i << ": not even looked at";
  }
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(physics.contactCount(), 1u);

  parcel.node().SetPosition(kAway);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("-Zone:Parcel", "-Parcel:Zone"));
  parcel.node().SetPosition(kInside);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("+Zone:Parcel", "+Parcel:Zone"));
}

const VolumeSpec kZone = Trigger({.size = {4, 4, 4}});
INSTANTIATE_TEST_SUITE_P(
    Contacts, StillPairs,
    ::testing::Values(
        StillCase{"KinematicNeverMoved", kZone, {.body = BodyKind::Kinematic}, kInside, false, 0},
        StillCase{"KinematicMovedOnce", kZone, {.body = BodyKind::Kinematic}, {1, 0, 0}, false, 0},
        StillCase{"VolumeMovedOnce", kZone, {}, {1, 0, 0}, false, 0},
        StillCase{"DynamicAsleep", kZone, {.body = BodyKind::Dynamic}, kInside, false, 300},
        StillCase{"KinematicTriggerInASolid",
                  {.size = {4, 4, 4}},
                  Trigger({.body = BodyKind::Kinematic}),
                  kInside,
                  false,
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ABodyFallingThroughAStillTriggerIsTestedEveryFrame) {
  Make("Zone", Trigger({.size = {4, 4, 4}}), {0, 0, 0});
  // The box spans y = 1 to 2 and so starts inside the zone. It leaves once its centre is below
  // -2.5, after 4 m of fall; the half second checked below covers only about 1.3 m at 9.81 m/s².
  Object& parcel = Make("Parcel", {.body = BodyKind::Dynamic}, {0, 1.5f, 0});
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("+Zone:Parcel", "+Parcel:Zone"));
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    ASSERT_GE(physics.testedPairCount(), 1u) << "frame " << i;
  }
  Frames(60);
  EXPECT_LT(parcel.node().position().y, -3.0f);
  EXPECT_THAT(Take(), ElementsAre("-Zone:Parcel", "-Parcel:Zone"));
}

// Many still parcels in two zones, so that a step looks up the few pairs of what moved instead
// of walking all of them: only those are tested, and contacts begin and end for them alone,
// also while others leave the world and new ones arrive.
TEST_F(PhysicsTest, AmongManyStillPairsOnlyThoseOfWhatMovedAreTested) {
  Make("ZoneA", Trigger({.size = {6, 4, 6}}), {0, 0, 0});
  Make("ZoneB", Trigger({.size = {6, 4, 6}}), {2, 0, 0});
  std::vector<Object*> parcels;
  for (int i = 0; i < 24; ++i) {
    const glm::vec3 at{0.2f * static_cast<float>(i % 6), 0, 0.4f * static_cast<float>(i / 6)};
    parcels.push_back(&Make("P" + std::to_string(i), {.body = BodyKind::Kinematic}, at + 1.0f));
    parcels.back()->node().SetPosition(at);  // moved once: its pairs stay in the cache
  }
  Frames(2);
  Take();
  Frames(1);
  EXPECT_EQ(physics.visitedPairCount(), 0u);
  EXPECT_EQ(physics.contactCount(), 48u);

  Object& mover = *parcels[5];
  mover.node().SetPosition({-20, 0, 0});
  Frames(1);
  EXPECT_LE(physics.visitedPairCount(), 2u) << "its pairs with the zones, no other";
  EXPECT_THAT(Take(), ElementsAre("-ZoneA:P5", "-P5:ZoneA", "-ZoneB:P5", "-P5:ZoneB"));
  world.Destroy(*parcels[7]);
  mover.node().SetPosition({4.5f, 0, 0});  // in ZoneB only
  Make("New", {.body = BodyKind::Kinematic}, {0, 0, 0.5f});
  Frames(1);
  EXPECT_GE(physics.testedPairCount(), 3u);
  EXPECT_LE(physics.testedPairCount(), 4u);
  EXPECT_THAT(Take(), ElementsAre("+ZoneA:New", "+New:ZoneA", "+ZoneB:P5", "+P5:ZoneB",
                                  "+ZoneB:New", "+New:ZoneB"));
  Frames(1);
  EXPECT_EQ(physics.visitedPairCount(), 0u);
  EXPECT_EQ(physics.contactCount(), 48u - 2u - 2u + 1u + 2u);

  // A zone with many pairs goes; a new zone takes its place in the world's lists while a
  // parcel leaves the other zone.
  world.Destroy(*world.FindByPath("ZoneA"));
  Frames(1);
  Take();
  EXPECT_EQ(physics.contactCount(), 24u);
  Make("ZoneC", Trigger({.size = {1, 1, 1}}), {0, 0, 0});
  parcels[1]->node().SetPosition({0, 0, 20});
  Frames(1);
  const Log taken = Take();
  const auto inZoneC = std::count_if(
      taken.begin(), taken.end(), [](const std::string& s) { return s.rfind("+ZoneC:", 0) == 0; });
  EXPECT_GT(inZoneC, 0);
  EXPECT_THAT(taken, ::testing::Contains("-ZoneB:P1"));
  EXPECT_EQ(taken.size(), 2u * static_cast<size_t>(inZoneC) + 2u);
  Frames(1);
  EXPECT_EQ(physics.visitedPairCount(), 0u);
  EXPECT_EQ(physics.contactCount(), 23u + static_cast<size_t>(inZoneC));
  // One of the gone zone's parcels goes too, then the new zone moves: only its own pairs count.
  world.Destroy(*parcels[0]);
  Frames(1);
  Take();
  world.FindByPath("ZoneC")->node().SetPosition({0, 0, 0.05f});
  Frames(1);
  EXPECT_LE(physics.testedPairCount(), static_cast<size_t>(inZoneC));
}

}  // namespace
}  // namespace platform::testing
