/*
 * Checks when contacts between a trigger and another volume begin and end as volumes move, and in
 * what order the notices come. Most tests place objects apart, run a frame, move a node and
 * compare the log after the next frame. A begin or an end is logged once by each side, the object
 * made first being the first to hear. Other tests cover what must stay silent, such as solid pairs
 * and volumes that have not moved, and changes other than a move that start or end a contact.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tests/platform/physics/physics_fixture.h"

namespace platform::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr glm::vec3 kFar{10.0f, 0.0f, 0.0f};

// A pair with a trigger on at least one side, as two solids would give no notices.
struct PairCase {
  const char* name;
  VolumeSpec sitter;  // made first, never moved by the test
  VolumeSpec mover;
};
void PrintTo(const PairCase& c, std::ostream* os) {
  *os << c.name;
}

class ContactPairs : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// Takes one pair through rest, begin, staying, end and a second begin from the opposite side, with
// a silent stretch after each state to catch repeated notices.
TEST_P(ContactPairs, BeginOnceStaySilentEndOnceThenBeginAgain) {
  Object& sitter = Make("Sitter", GetParam().sitter, glm::vec3(0.0f));
  Object& mover = Make("Mover", GetParam().mover, kFar);
  (void)sitter;
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty());

  // The narrowest mover, the capsule of radius 0.4, then starts at x = 0.2, well inside a sitter
  // that reaches to 0.5.
  mover.node().SetPosition({0.6f, 0.0f, 0.0f});
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("+Sitter:Mover", "+Mover:Sitter"));

  Frames(5);
  mover.node().SetPosition({0.3f, 0.1f, 0.0f});  // moves while still overlapping
  Frames(5);
  EXPECT_THAT(Take(), IsEmpty());

  mover.node().SetPosition(kFar);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("-Sitter:Mover", "-Mover:Sitter"));
  Frames(3);
  EXPECT_THAT(Take(), IsEmpty());

  mover.node().SetPosition({-0.6f, 0.0f, 0.0f});
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("+Sitter:Mover", "+Mover:Sitter"));
}

const VolumeSpec kBall{.shape = Volume::Shape::Sphere};
// Narrower than the default half metre, so a test that took the default size for it would be off
// by 0.1 m.
const VolumeSpec kPill{.shape = Volume::Shape::Capsule, .radius = 0.4f, .height = 1.5f};
const VolumeSpec kKinematicBox{.body = BodyKind::Kinematic};

// The names put the mover first, while the values give the sitter first: "SolidIntoStaticTrigger"
// is a still trigger ball entered by a solid capsule. Empty braces stand for a solid box with the
// default values.
INSTANTIATE_TEST_SUITE_P(
    Contacts, ContactPairs,
    ::testing::Values(PairCase{"TriggerIntoTrigger", Trigger(), Trigger(kBall)},
                      PairCase{"TriggerIntoStaticSolid", {}, Trigger(kPill)},
                      PairCase{"SolidIntoStaticTrigger", Trigger(kBall), kPill},
                      PairCase{"KinematicBodyIntoTrigger", Trigger(), kKinematicBox},
                      PairCase{"TriggerIntoKinematicBody", kKinematicBox, Trigger()},
                      PairCase{"TriggerBodyIntoSolid", kBall, Trigger(kKinematicBox)}),
    [](const auto& info) { return std::string(info.param.name); });

struct DriveCase {
  const char* name;
  VolumeSpec gate;
  VolumeSpec car;
  // Half the car's length along z. For the upright capsule that is its radius, 0.4, not half its
  // height.
  float reach;  // of the car along its way, from its node
};
void PrintTo(const DriveCase& c, std::ostream* os) {
  *os << c.name;
}

class DriveThrough : public PhysicsTest, public ::testing::WithParamInterface<DriveCase> {};

// Driving through a gate 1 m deep at z = 0 in steps of 5 cm: the contact begins as the car's
// front reaches the gate and ends as its back leaves, whatever Bullet kept from earlier frames.
TEST_P(DriveThrough, BeginsWhenFrontReachesAndEndsWhenBackLeaves) {
  // Both the step and the tolerance, because a crossing is only noticed at the next position
  // sampled and so up to one step late.
  constexpr float kStep = 0.05f;
  Make("Gate", GetParam().gate, {0, 0, 0});
  Object& car = Make("Car", GetParam().car, {0, 0, -5});
  Frames(1);
  std::vector<float> beginsAt, endsAt;
  // The range leaves room at both ends: the longest car, with a reach of 1, has its front at z =
  // -2 at the start, and the gate begins at -0.5.
  for (float z = -3; z < 3; z += kStep) {
    car.node().SetPosition({0, 0, z});
    Frames(1);
    // Both sides log, so one clean pass gives two entries in each list at the same z. A contact
    // that flickered would add more and fail the match.
    for (const std::string& e : Take()) (e[0] == '+' ? beginsAt : endsAt).push_back(z);
  }
  const float reach = GetParam().reach;
  using ::testing::FloatNear;
  // For the box car with reach 1 the begins are due at z = -1.5 and the ends at 1.5.
  EXPECT_THAT(beginsAt,
              ElementsAre(FloatNear(-0.5f - reach, kStep), FloatNear(-0.5f - reach, kStep)));
  EXPECT_THAT(endsAt, ElementsAre(FloatNear(0.5f + reach, kStep), FloatNear(0.5f + reach, kStep)));
}

// The depth along z must stay 1 m, as the test counts on faces at -0.5 and 0.5.
const VolumeSpec kWideGate = Trigger({.size = {4, 2, 1}});
INSTANTIATE_TEST_SUITE_P(
    Contacts, DriveThrough,
    ::testing::Values(DriveCase{"Box", kWideGate, {.size = {1, 1, 2}}, 1.0f},
                      DriveCase{"Sphere", kWideGate, kBall, 0.5f},
                      DriveCase{"Capsule", kWideGate, kPill, 0.4f},
                      DriveCase{
                          "TriggerCarThroughSolidGate", {.size = {4, 2, 1}}, Trigger(kBall), 0.5f},
                      DriveCase{"KinematicCar", kWideGate, {.body = BodyKind::Kinematic}, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

class Contacts : public PhysicsTest {};

// Static, kinematic and dynamic solids all meet: the car and the crate are set overlapping on the
// ground, and the parcel drops onto them during the 120 frames. Such pairs are not counted as
// contacts either.
TEST_F(Contacts, SolidPairsGiveNoNotice) {
  Make("Ground", {.size = {20, 1, 20}}, {0, -0.5f, 0});
  Make("Parcel", {.body = BodyKind::Dynamic}, {0, 2, 0});
  Object& car = Make("Car", {.body = BodyKind::Kinematic}, kFar);
  Object& crate = Make("Crate", {}, {5, 0.5f, 5});
  Frames(2);
  car.node().SetPosition({0.5f, 0.5f, 0});
  crate.node().SetPosition({0.5f, 0.5f, 0.5f});
  Frames(120);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(physics.contactCount(), 0u);
}

// The van and the truck swap gates in a single frame, so two contacts end and two begin in the
// same step.
TEST_F(Contacts, EndsBeforeBeginsEachInCreationOrder) {
  Make("GateA", Trigger(), {0, 0, 0});
  Make("GateB", Trigger(), {5, 0, 0});
  Object& van = Make("Van", {}, {5, 0, 0});
  Object& truck = Make("Truck", {}, kFar);
  Frames(1);
  // The truck moves before the van and the van is the older, yet GateA's pair comes first: the
  // order follows the older side of each pair, not the order of moves.
  truck.node().SetPosition({0.2f, 0, 0});
  van.node().SetPosition({4.8f, 0, 0});
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("+GateA:Truck", "+Truck:GateA", "+GateB:Van", "+Van:GateB"));

  // In one frame the van leaves B for A, where the truck is, and the truck leaves A for B.
  van.node().SetPosition({-0.2f, 0, 0});
  truck.node().SetPosition({5.2f, 0, 0});
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("-GateA:Truck", "-Truck:GateA", "-GateB:Van", "-Van:GateB",
                                  "+GateA:Van", "+Van:GateA", "+GateB:Truck", "+Truck:GateB"));
}

TEST_F(Contacts, TriggerFlagChangeTakesEffectFromNextStep) {
  Object& wall = Make("Wall", {}, {0, 0, 0});
  Object& car = Make("Car", {}, kFar);
  Frames(1);
  car.node().SetPosition({0.5f, 0, 0});
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty());

  wall.Get<Volume>()->SetTrigger(true);
  // The setter sends nothing itself; the begin waits for the step, and comes though neither box
  // has moved since.
  EXPECT_THAT(Take(), IsEmpty());
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("+Wall:Car", "+Car:Wall"));

  // The boxes still overlap, but two solids make no contact. Unlike switching a volume off, this
  // does send the ends.
  wall.Get<Volume>()->SetTrigger(false);
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("-Wall:Car", "-Car:Wall"));
}

TEST_F(Contacts, VolumesOfOneObjectNeverTouchEachOther) {
  Object& van = Make("Van", Trigger(), kFar);
  // A second, solid volume around the same node, overlapping the trigger box. The ground's top is
  // at y = -0.4, so the box, reaching down to -0.5, dips into it. Neither the two volumes of the
  // van nor the solid sphere and the ground may add a notice.
  van.Add<Volume>().SetSphere(0.4f);
  Make("Ground", {.size = {20, 1, 20}}, {0, -0.9f, 0});
  Frames(1);
  van.node().SetPosition({0, 0, 0.1f});
  Frames(2);
  EXPECT_THAT(Take(), ElementsAre("+Van:Ground", "+Ground:Van")) << "only the trigger's pair";
}

// The boxes overlap by half a metre from the start, but neither has moved, so their overlap goes
// unnoticed. This is why other tests start apart and then move.
TEST_F(Contacts, PairThatNeverMovedIsNotTested) {
  Make("Gate", Trigger(), {0, 0, 0});
  Make("Sign", {}, {0.5f, 0, 0});
  Frames(3);
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(Contacts, FollowTheNodeOfAMovingParent) {
  Make("Gate", Trigger(), {0, 0, 0});
  // The van has no volume of its own, so the notices can come only from the child it carries.
  Object& van = world.CreateObject("Van");
  van.node().SetPosition(kFar);
  Object& bumper = Make("Bumper", {}, kFar + glm::vec3(1, 0, 0), &van);
  (void)bumper;
  Frames(1);
  van.node().SetPosition({-1.2f, 0, 0});  // carries the bumper to x = -0.2
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("+Gate:Bumper", "+Bumper:Gate"));
}

// Every volume moved in a frame is followed, in whatever order and however often they moved:
// more than fit in one machine word of the moved set, the last move of each counting.
TEST_F(Contacts, EveryVolumeMovedInAFrameIsFollowedToItsLastPlace) {
  constexpr int kCars = 150;
  // Lanes 2 m apart keep the 1 m cars from touching each other; as they are triggers, neighbours
  // that met would add to the count.
  const auto lane = [](int i) { return 2.0f * static_cast<float>(i); };
  // Spans z = -2 to 302, which takes in the cars at 0 to 298, and x = 48 to 52, clear of the row
  // they start in.
  Make("Zone", Trigger({.size = {4, 2, 2 * kCars + 4}}), {50, 0, kCars});
  std::vector<Object*> cars;
  for (int i = 0; i < kCars; ++i) {
    cars.push_back(&Make("Car" + std::to_string(i), Trigger(), {0, 0, lane(i)}));
  }
  Frames(1);
  int inside = 0;
  // Goes against the creation order, so that following the moves cannot depend on it.
  for (int i = kCars - 1; i >= 0; --i) {
    Node& n = cars[static_cast<size_t>(i)]->node();
    n.SetPosition({50, 0, lane(i)});
    // Indices 3, 10 and so on up to 143, 21 cars in all, go in and out within the frame, which
    // leaves 129 inside.
    if (i % 7 == 3) n.SetPosition({0, 0, lane(i)});  // and back out
    if (i % 7 != 3) ++inside;
  }
  Frames(1);
  EXPECT_EQ(physics.contactCount(), static_cast<size_t>(inside));
  for (Object* car : cars) car->node().SetPosition({0, 0, car->node().position().z});
  Frames(1);
  EXPECT_EQ(physics.contactCount(), 0u);
}

}  // namespace
}  // namespace platform::testing
