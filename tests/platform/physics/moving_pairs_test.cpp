#include <ostream>
#include <vector>

#include <gmock/gmock.h>

#include "tests/platform/physics/physics_fixture.h"

namespace platform::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

struct Side {
  CollisionLayer layer;
  std::vector<CollisionLayer> mask;
  bool trigger;
};

// When the still side and the moving one came to be where they are.
enum class Story {
  StillFirst,         // the still side stood for a while before the other started moving
  StillAfterMoving,   // the still side was added while the other was already moving
  MoverStoodAtFirst,  // the moving side stood (never moved) until it set off
};

// A zone standing at the origin and a box driven through it in small steps, so that its
// bounds are stretched ahead and re-inserted only now and then.
struct CrossingCase {
  const char* name;
  Side still;
  Side moving;
  Story story;
  bool notices;
};
void PrintTo(const CrossingCase& c, std::ostream* os) {
  *os << c.name;
}

class Crossing : public PhysicsTest, public ::testing::WithParamInterface<CrossingCase> {
 public:
  void Still(const Side& s) {
    Make("Zone", {.size = {4, 4, 4}, .trigger = s.trigger}, {0, 0, 0})
        .Get<Volume>()
        ->SetLayer(s.layer, s.mask);
  }
  // To `x`, 0.2 m a frame.
  void Drive(Object& o, float x) {
    while (o.node().position().x < x) {
      o.node().SetPosition(o.node().position() + glm::vec3(0.2f, 0, 0));
      Frames(1);
    }
  }
};

TEST_P(Crossing, NoticesBeginAndEndWhateverJoinedFirst) {
  const CrossingCase& c = GetParam();
  if (c.story == Story::StillFirst) {
    Still(c.still);
    Frames(5);  // long enough to have settled among the still volumes
  }
  const bool body = c.story != Story::MoverStoodAtFirst;
  Object& mover = Make(
      "Mover", {.trigger = c.moving.trigger, .body = body ? BodyKind::Kinematic : BodyKind::None},
      {-9, 0, 0});
  mover.Get<Volume>()->SetLayer(c.moving.layer, c.moving.mask);
  if (c.story == Story::MoverStoodAtFirst) {
    Still(c.still);
    Frames(5);
  } else if (c.story == Story::StillAfterMoving) {
    Drive(mover, -7);
    Still(c.still);
    Frames(5);
  }
  Drive(mover, 0);
  if (c.notices) {
    EXPECT_THAT(Take(), UnorderedElementsAre("+Zone:Mover", "+Mover:Zone"));
  } else {
    EXPECT_THAT(Take(), IsEmpty());
  }
  Drive(mover, 9);
  if (c.notices) {
    EXPECT_THAT(Take(), UnorderedElementsAre("-Zone:Mover", "-Mover:Zone"));
  } else {
    EXPECT_THAT(Take(), IsEmpty());
  }
}

const Side kMarker{Named("marker"), {}, true};
const Side kReadsCars{Named("marker"), {Named("car")}, true};
const Side kSolidMarker{Named("marker"), {}, false};
const Side kCar{Named("car"), {}, false};
const Side kReadsMarkers{Named("vehicle"), {Named("marker")}, true};
const Side kReadsSteps{Named("parcel"), {Named("step")}, false};

INSTANTIATE_TEST_SUITE_P(
    Contacts, Crossing,
    ::testing::Values(
        CrossingCase{"StillReadsMoverAlreadyThere", kReadsCars, kCar, Story::StillFirst, true},
        CrossingCase{"StillReadsMoverAddedLater", kReadsCars, kCar, Story::StillAfterMoving, true},
        CrossingCase{"StillReadsMoverThatStood", kReadsCars, kCar, Story::MoverStoodAtFirst, true},
        CrossingCase{"MoverReadsSolid", kSolidMarker, kReadsMarkers, Story::StillFirst, true},
        CrossingCase{"MoverReadsSolidAddedLater", kSolidMarker, kReadsMarkers,
                     Story::StillAfterMoving, true},
        CrossingCase{"MoverThatStoodReadsSolid", kSolidMarker, kReadsMarkers,
                     Story::MoverStoodAtFirst, true},
        CrossingCase{"NeitherReads", kMarker, kCar, Story::StillFirst, false},
        CrossingCase{"EachReadsOtherLayers", kReadsCars, kReadsSteps, Story::StillAfterMoving,
                     false},
        CrossingCase{"NoTriggerOnEitherSide", kSolidMarker, kCar, Story::StillFirst, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A box that stopped stands among the still ones; a zone that moves over it finds it.
TEST_F(PhysicsTest, ABoxThatStoppedIsFoundByWhatMovesOverIt) {
  Object& parked = Make("Parked", {.body = BodyKind::Kinematic}, {0, 0, 0});
  parked.Get<Volume>()->SetLayer(Named("car"), {});
  parked.node().SetPosition({0.1f, 0, 0});
  Object& zone = Make("Zone", Trigger({.size = {2, 2, 2}}), {-9, 0, 0});
  zone.Get<Volume>()->SetLayer(Named("marker"), {Named("car")});
  Frames(5);
  EXPECT_THAT(Take(), IsEmpty());
  for (int i = 0; i < 45; ++i) {
    zone.node().SetPosition(zone.node().position() + glm::vec3(0.2f, 0, 0));
    Frames(1);
  }
  EXPECT_THAT(Take(), UnorderedElementsAre("+Zone:Parked", "+Parked:Zone"));
  for (int i = 0; i < 45; ++i) {
    zone.node().SetPosition(zone.node().position() + glm::vec3(0.2f, 0, 0));
    Frames(1);
  }
  EXPECT_THAT(Take(), UnorderedElementsAre("-Zone:Parked", "-Parked:Zone"));
}

}  // namespace
}  // namespace platform::testing
