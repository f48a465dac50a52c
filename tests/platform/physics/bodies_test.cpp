/*
 * Checks how dynamic and kinematic bodies move under gravity, constraints, scaling, parenting and
 * time scale, and how sleeping bodies react when the scene changes around them. Every test starts
 * with a solid ground whose top is at y = 0, places objects, runs frames and then reads node
 * positions. Where triggers take part, Take() returns the logged notices: "+A:B" means that A was
 * told of a contact with B beginning. The side created first is told first, so the expected order
 * follows the order of the Make calls.
 */
#include <ostream>

#include <gmock/gmock.h>

#include "tests/platform/physics/physics_fixture.h"

namespace platform::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kRestTolerance = 0.05f;  // m
constexpr glm::vec3 kDrop{0, 3, 0};

// A solid ground whose top is at y = 0.
class Bodies : public PhysicsTest {
 protected:
  void SetUp() override { ground = &Make("Ground", {.size = {40, 1, 40}}, {0, -0.5f, 0}); }
  // Overrides whatever body kind the spec carries, so callers describe just the shape and flags.
  Object& Parcel(VolumeSpec spec, glm::vec3 at = kDrop) {
    spec.body = BodyKind::Dynamic;
    return Make("Parcel", spec, at);
  }
  // Kept so that a test can take the ground away from under a resting body.
  Object* ground = nullptr;
};

struct RestCase {
  const char* name;
  VolumeSpec spec;
  RigidBody::Constraints constraints;
  float scale;
  float restY;  // of the node
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const RestCase& c, std::ostream* os) {
  *os << c.name;
}

class BodiesRest : public Bodies, public ::testing::WithParamInterface<RestCase> {};

TEST_P(BodiesRest, FallsOntoTheGroundAndStopsThere) {
  const RestCase& c = GetParam();
  Object& parcel = Parcel(c.spec);
  // Scale and constraints are set after creation but before the first frame, so the whole fall
  // already uses them.
  parcel.node().SetLocalScale(glm::vec3(c.scale));
  parcel.Get<RigidBody>()->SetConstraints(c.constraints);
  Frames(30);
  EXPECT_LT(parcel.node().position().y, kDrop.y - 1.0f) << "falls";
  Frames(240);
  const glm::vec3 p = parcel.node().position();
  EXPECT_NEAR(p.y, c.restY, kRestTolerance);
  EXPECT_NEAR(p.x, 0.0f, kRestTolerance);
  EXPECT_NEAR(p.z, 0.0f, kRestTolerance);
  EXPECT_LT(glm::length(parcel.Get<RigidBody>()->velocity()), 0.05f) << "at rest";
  Frames(60);
  EXPECT_NEAR(parcel.node().position().y, c.restY, kRestTolerance) << "stays";
}

using C = RigidBody::Constraints;
// The rest height is the distance from the node down to the lowest point of the shape. The
// capsule's height includes its caps, giving 2 / 2 = 1, and frozen rotation keeps it from
// toppling. A centre raised by 0.5 puts the node at the bottom of the box, at height 0. At scale 2
// offset and half height both become 1, so the node still ends at 0.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BodiesRest,
    ::testing::Values(
        RestCase{"Box", {}, C::None, 1.0f, 0.5f},
        RestCase{"Sphere", {.shape = Volume::Shape::Sphere, .radius = 0.3f}, C::None, 1.0f, 0.3f},
        RestCase{"UprightCapsule",
                 {.shape = Volume::Shape::Capsule, .radius = 0.25f, .height = 2.0f},
                 C::FreezeRotation,
                 1.0f,
                 1.0f},
        RestCase{"ScaledBox", {}, C::None, 2.0f, 1.0f},
        RestCase{"BoxWithRaisedCenter", {.center = {0, 0.5f, 0}}, C::None, 1.0f, 0.0f},
        RestCase{"ScaledRaisedCenter", {.center = {0, 0.5f, 0}}, C::None, 2.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct HoldCase {
  const char* name;
  RigidBody::Constraints constraints;
  bool gravity;
  bool falls;
};
void PrintTo(const HoldCase& c, std::ostream* os) {
  *os << c.name;
}

class BodiesHold : public Bodies, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(BodiesHold, StayOrFallByConstraintsAndGravity) {
  Object& parcel = Parcel({});
  parcel.Get<RigidBody>()->SetConstraints(GetParam().constraints);
  parcel.Get<RigidBody>()->SetUseGravity(GetParam().gravity);
  Frames(60);
  const float y = parcel.node().position().y;
  if (GetParam().falls) {
    EXPECT_LT(y, kDrop.y - 1.0f);
  } else {
    // A held body must not sink even slightly, hence no rest tolerance here.
    EXPECT_FLOAT_EQ(y, kDrop.y);
  }
}

// Freezing rotation alone must leave the fall untouched, so it is the one case here expected to
// fall.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BodiesHold,
    ::testing::Values(HoldCase{"FreezePosition", C::FreezePosition, true, false},
                      HoldCase{"FreezeAll", C::FreezeAll, true, false},
                      HoldCase{"FreezeRotation", C::FreezeRotation, true, true},
                      HoldCase{"NoGravity", C::None, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, KinematicBodyMovesOnlyWithItsNode) {
  Object& crate = Make("Crate", {.body = BodyKind::Kinematic}, kDrop);
  Make("Gate", Trigger(), {6, 3, 0});
  Frames(60);
  EXPECT_EQ(crate.node().position(), kDrop) << "no gravity on a kinematic body";
  EXPECT_THAT(Take(), IsEmpty());
  // Puts the crate half a unit from the gate's centre at x = 6. Writing the node has to carry the
  // collision volume along.
  crate.node().SetPosition({5.5f, 3, 0});
  Frames(60);
  EXPECT_EQ(crate.node().position(), glm::vec3(5.5f, 3, 0));
  EXPECT_THAT(Take(), ElementsAre("+Crate:Gate", "+Gate:Crate")) << "its volume went along";
}

TEST_F(Bodies, TimeScaleZeroFreezesDynamicBody) {
  Object& parcel = Parcel({});
  Frames(10);
  const glm::vec3 before = parcel.node().position();
  // Makes sure that the pause interrupts a fall already under way.
  ASSERT_LT(before.y, kDrop.y);
  world.SetTimeScale(0);
  Frames(30);
  EXPECT_EQ(parcel.node().position(), before);
  world.SetTimeScale(1);
  Frames(5);
  EXPECT_LT(parcel.node().position().y, before.y);
}

TEST_F(Bodies, KinematicFlagTakesEffectFromNextStep) {
  Object& parcel = Make("Parcel", {.body = BodyKind::Kinematic}, kDrop);
  Frames(5);
  RigidBody& body = *parcel.Get<RigidBody>();
  body.SetKinematic(false);
  // Changing the flag does not move anything by itself; the fall starts with the next frames.
  EXPECT_EQ(parcel.node().position(), kDrop);
  Frames(20);
  const float y = parcel.node().position().y;
  EXPECT_LT(y, kDrop.y - 0.2f);
  body.SetKinematic(true);
  Frames(20);
  // Switching back in mid-fall must hold the body where it is, without using up the speed it had
  // gained.
  EXPECT_FLOAT_EQ(parcel.node().position().y, y);
}

TEST_F(Bodies, DetachedParcelFallsFromAMovingStack) {
  Object& van = world.CreateObject("Van");
  van.node().SetPosition({0, 2, 0});
  Object& parcel = Make("Parcel", {.body = BodyKind::Kinematic}, {0, 3, 0}, &van);
  Frames(5);
  van.node().SetPosition({4, 2, 0});
  Frames(1);
  // Make took (0, 3, 0) as a world position although the parcel has a parent. The van's move by 4
  // in x therefore leads to (4, 3, 0).
  EXPECT_EQ(parcel.node().position(), glm::vec3(4, 3, 0));
  parcel.node().SetParent(nullptr);
  parcel.Get<RigidBody>()->SetKinematic(false);
  // The van drives on before any further frame runs. A parcel still tied to it would land near x =
  // 8 instead of 4.
  van.node().SetPosition({8, 2, 0});
  Frames(240);
  const glm::vec3 p = parcel.node().position();
  EXPECT_NEAR(p.x, 4.0f, kRestTolerance);
  EXPECT_NEAR(p.y, 0.5f, kRestTolerance);
}

TEST_F(Bodies, FallingParcelLandsInsideATriggerOnce) {
  // The zone spans y = -0.3 to 0.7, so the resting parcel stays inside it and must not be
  // announced again while it settles.
  Make("DropZone", Trigger({.size = {3, 1, 3}}), {0, 0.2f, 0});
  Parcel({});
  Frames(300);
  EXPECT_THAT(Take(), ElementsAre("+DropZone:Parcel", "+Parcel:DropZone"));
}

TEST_F(Bodies, SleepingBodyIsSeenByATriggerThatAppearsAroundIt) {
  Object& parcel = Parcel({});
  Frames(300);  // asleep by now
  ASSERT_NEAR(parcel.node().position().y, 0.5f, kRestTolerance);
  // Neither object moves from here on. The contact has to be found because the zone is new, even
  // though the parcel is asleep.
  Object& zone = Make("DropZone", Trigger({.size = {3, 1, 3}}), {0, 0.2f, 0});
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("+Parcel:DropZone", "+DropZone:Parcel"));
  zone.SetActive(false);
  Frames(1);
  zone.SetActive(true);
  Frames(1);
  // The log also covers the frame in which the zone was inactive, so this shows that switching it
  // off gave no end notice.
  EXPECT_THAT(Take(), ElementsAre("+Parcel:DropZone", "+DropZone:Parcel"));
}

TEST_F(Bodies, SleepingTriggerBodyKeepsItsContact) {
  // The sphere reaches below the ground's top at y = 0. Being a trigger it is not pushed out, and
  // without gravity it stays there.
  Object& probe = Parcel(Trigger({.shape = Volume::Shape::Sphere}), {0, 0.2f, 0});
  probe.Get<RigidBody>()->SetUseGravity(false);
  Frames(300);  // asleep by now, still inside the ground
  EXPECT_THAT(Take(), ElementsAre("+Ground:Parcel", "+Parcel:Ground"));
}

TEST_F(Bodies, RestingBodyFallsWhenItsGroundGoes) {
  Object& parcel = Parcel({});
  Frames(300);  // long enough for it to fall asleep
  ASSERT_NEAR(parcel.node().position().y, 0.5f, kRestTolerance);
  // Taking the ground away has to wake the parcel, which would otherwise hang at y = 0.5.
  ground->SetActive(false);
  Frames(30);
  EXPECT_LT(parcel.node().position().y, 0.0f);
}

TEST_F(Bodies, RestingBodyIsPushedByAMovingSolid) {
  Object& parcel = Parcel({});
  Object& plough = Make("Plough", {.size = {1, 1, 4}}, {-3, 0.5f, 0});
  Frames(300);
  ASSERT_NEAR(parcel.node().position().x, 0.0f, kRestTolerance);
  for (int i = 0; i < 60; ++i) {
    // The plough's front face goes from x = -2.5 to -3 + 0.05 * 59 + 0.5 = 0.45, past the parcel's
    // original centre, so the sleeping parcel has to wake and give way.
    plough.node().SetPosition({-3.0f + 0.05f * static_cast<float>(i), 0.5f, 0});
    Frames(1);
  }
  EXPECT_GT(parcel.node().position().x, 0.2f);
}

}  // namespace
}  // namespace platform::testing
