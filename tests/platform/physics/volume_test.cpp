/*
 * Checks a Volume from its geometry to its registry entry and its handling of bad values. The
 * extent cases place a tiny trigger ball just inside and just outside the expected surface and
 * read the contact count, so they measure the shape the physics step really uses. The registry
 * tests pin field names, defaults and operations, and show that fields written directly take
 * effect once the component is told. The last cases spoil one value and expect a single reported
 * line while the body goes on falling.
 */
#include <ostream>

#include <gmock/gmock.h>

#include "platform/core/errors.h"
#include "tests/platform/physics/physics_fixture.h"

namespace platform::testing {
namespace {

// A tiny trigger ball probes where a solid volume's surface is.
constexpr float kProbeRadius = 0.01f;
constexpr float kMargin = 0.05f;

struct ExtentCase {
  const char* name;
  VolumeSpec spec;
  glm::vec3 scale;      // of the volume's parent
  glm::vec3 rotation;   // Euler degrees of the volume's own node
  glm::vec3 direction;  // from the node's world origin
  // Negative when the whole volume lies on the other side of the origin: a unit box raised by 1
  // has its bottom at y = 0.5, which is -0.5 along -Y.
  float extent;         // where the surface is along `direction`
};
void PrintTo(const ExtentCase& c, std::ostream* os) {
  *os << c.name;
}

class VolumeExtent : public PhysicsTest, public ::testing::WithParamInterface<ExtentCase> {
 protected:
  // Moves the probe and steps once, so the answer is about the new place. The subject and the
  // probe hold the only two volumes in the world, so a count of 1 means that they touch.
  bool Touches(glm::vec3 at) {
    probe->node().SetPosition(at);
    Frames(1);
    return physics.contactCount() == 1;
  }
  // Owned by the world; the test sets it before the first call of Touches.
  Object* probe = nullptr;
};

TEST_P(VolumeExtent, FollowsFieldsCenterRotationAndScale) {
  const ExtentCase& c = GetParam();
  const glm::vec3 origin{3, 1, -2};
  Object& parent = world.CreateObject("Parent");
  parent.node().SetPosition(origin);
  parent.node().SetLocalScale(c.scale);
  // The position is a world position even under a parent, so the subject sits exactly on the
  // parent's origin and the parent's scale changes its shape without shifting it.
  Object& subject = Make("Subject", c.spec, origin, &parent);
  subject.node().SetEulerAngles(c.rotation);
  probe = &Make("Probe", Trigger({.shape = Volume::Shape::Sphere, .radius = kProbeRadius}),
                {50, 50, 50});
  Frames(1);  // a probe that never moved would not be tested against a still volume
  // Extents are in metres, so the direction needs length 1; {1, 1, 0} would otherwise stretch them
  // by about 1.41.
  const glm::vec3 d = glm::normalize(c.direction);
  EXPECT_TRUE(Touches(origin + d * (c.extent - kMargin))) << "just inside";
  EXPECT_FALSE(Touches(origin + d * (c.extent + kMargin))) << "just outside";
}

constexpr glm::vec3 kOne{1.0f};
constexpr glm::vec3 kNoTurn{0.0f};
constexpr glm::vec3 kX{1, 0, 0};
constexpr glm::vec3 kY{0, 1, 0};
constexpr glm::vec3 kZ{0, 0, 1};
// Three different sizes, so a mix-up of axes shows: the half sizes are 1, 2 and 3.
const VolumeSpec kSlab{.size = {2, 4, 6}};
const VolumeSpec kBall{.shape = Volume::Shape::Sphere, .radius = 0.5f};
// The height includes the round ends, so the tip is at 3 / 2 = 1.5 from the centre.
const VolumeSpec kPill{.shape = Volume::Shape::Capsule, .radius = 0.5f, .height = 3.0f};
const VolumeSpec kRaised{.center = {0, 1, 0}};

INSTANTIATE_TEST_SUITE_P(
    Volume, VolumeExtent,
    ::testing::Values(ExtentCase{"BoxHalfSizeX", kSlab, kOne, kNoTurn, kX, 1.0f},
                      ExtentCase{"BoxHalfSizeY", kSlab, kOne, kNoTurn, -kY, 2.0f},
                      ExtentCase{"BoxHalfSizeZ", kSlab, kOne, kNoTurn, kZ, 3.0f},
                      ExtentCase{"BoxScaledByParent", kSlab, {3, 1, 1}, kNoTurn, -kX, 3.0f},
                      ExtentCase{"BoxTurnedAboutY", kSlab, kOne, {0, 90, 0}, kX, 3.0f},
                      ExtentCase{"SphereRadius", kBall, kOne, kNoTurn, {1, 1, 0}, 0.5f},
                      ExtentCase{"SphereTakesLargestScale", kBall, {1, 4, 2}, kNoTurn, kX, 2.0f},
                      ExtentCase{"CapsuleHalfHeight", kPill, kOne, kNoTurn, kY, 1.5f},
                      ExtentCase{"CapsuleRadius", kPill, kOne, kNoTurn, kZ, 0.5f},
                      ExtentCase{"CapsuleHeightScaled", kPill, {1, 2, 1}, kNoTurn, -kY, 3.0f},
                      ExtentCase{"CapsuleTurnedLiesAlongX", kPill, kOne, {0, 0, 90}, kX, 1.5f},
                      ExtentCase{"CenterOffsetUp", kRaised, kOne, kNoTurn, kY, 1.5f},
                      ExtentCase{"CenterOffsetBelowOrigin", kRaised, kOne, kNoTurn, -kY, -0.5f},
                      ExtentCase{
                          "CenterOffsetTurnsWithNode", kRaised, kOne, {180, 0, 0}, -kY, 1.5f},
                      ExtentCase{"CenterOffsetScaled", kRaised, {1, 2, 1}, kNoTurn, kY, 3.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VolumeRegistry, SceneNamesFieldsAndDefaults) {
  RegisterPhysicsClasses(Registry::Global());
  const ClassDef* volume = Registry::Global().Find("Volume");
  ASSERT_NE(volume, nullptr);
  std::vector<std::string> fields;
  for (const FieldDef& f : volume->fields) fields.push_back(f.name);
  // The order counts as well as the names, so a field added or moved in the registration has to be
  // matched here.
  EXPECT_THAT(fields, ::testing::ElementsAre("shape", "center", "size", "radius", "height",
                                             "isTrigger", "layer", "mask"));
  const EnumDef* shapes = volume->FindField("shape")->type->enumDef;
  ASSERT_NE(shapes, nullptr);
  EXPECT_EQ(*shapes->ValueOf("box"), static_cast<int32_t>(Volume::Shape::Box));
  EXPECT_EQ(*shapes->ValueOf("sphere"), static_cast<int32_t>(Volume::Shape::Sphere));
  EXPECT_EQ(*shapes->ValueOf("capsule"), static_cast<int32_t>(Volume::Shape::Capsule));

  // The new component belongs to no object, so the values read are the ones the class itself
  // starts with.
  const auto made = volume->create();
  const auto& v = dynamic_cast<const Volume&>(*made);
  EXPECT_EQ(v.shape(), Volume::Shape::Box);
  EXPECT_EQ(v.center(), glm::vec3(0.0f));
  EXPECT_EQ(v.size(), glm::vec3(1.0f));
  EXPECT_EQ(v.radius(), 0.5f);
  EXPECT_EQ(v.height(), 2.0f);
  EXPECT_FALSE(v.isTrigger());
  EXPECT_EQ(v.layer(), CollisionLayer::Default);
  EXPECT_EQ(v.mask(), AllCollisionLayers()) << "reads every layer";
  EXPECT_NE(volume->FindOp("SetTrigger"), nullptr);

  const ClassDef* body = Registry::Global().Find("RigidBody");
  ASSERT_NE(body, nullptr);
  fields.clear();
  for (const FieldDef& f : body->fields) fields.push_back(f.name);
  EXPECT_THAT(fields, ::testing::ElementsAre("isKinematic", "useGravity", "mass", "constraints"));
  const EnumDef* constraints = body->FindField("constraints")->type->enumDef;
  ASSERT_NE(constraints, nullptr);
  for (const char* name : {"none", "freezePosition", "freezeRotation", "freezeAll"}) {
    EXPECT_NE(constraints->ValueOf(name), nullptr) << name;
  }
  const auto madeBody = body->create();
  const auto& b = dynamic_cast<const RigidBody&>(*madeBody);
  // A body starts out kinematic, so one that should fall has to be switched; the fixture's Make
  // sets this explicitly for both kinds.
  EXPECT_TRUE(b.isKinematic());
  EXPECT_TRUE(b.useGravity());
  EXPECT_EQ(b.mass(), 1.0f);
  EXPECT_EQ(b.constraints(), RigidBody::Constraints::None);
  EXPECT_NE(body->FindOp("SetKinematic"), nullptr);
}

class VolumeFields : public PhysicsTest {};

TEST_F(VolumeFields, SetByTheRegistryTakeEffectAfterFieldsSet) {
  const ClassDef* cls = Registry::Global().Find("Volume");
  Object& gate = world.CreateObject("Gate");
  Component& c = gate.AddComponent(cls->create());
  // Field addresses are worked out from this pointer. The writes below go straight to memory, so
  // each cast must match the field's real type.
  void* self = cls->self(c);
  cls->FindField("shape")->type->setEnum(cls->FindField("shape")->address(self),
                                         static_cast<int32_t>(Volume::Shape::Sphere));
  *static_cast<float*>(cls->FindField("radius")->address(self)) = 2.0f;
  *static_cast<bool*>(cls->FindField("isTrigger")->address(self)) = true;
  // The writes above went past the setters, so this call is what tells the component that its
  // fields have changed.
  c.OnFieldsSet();
  gate.Add<ContactRecorder>().log = &log;
  Object& van = Make("Van", {}, {10, 0, 0});
  Frames(1);
  // With the default radius of 0.5 the pair would touch only within 1 m, so a contact at 2.2
  // proves that the written radius is used.
  van.node().SetPosition({2.2f, 0, 0});  // inside a radius of 2 plus the van's half size
  Frames(1);
  EXPECT_THAT(Take(), ::testing::ElementsAre("+Gate:Van", "+Van:Gate"));
}

struct BadValueCase {
  const char* name;
  // Runs on the finished crate before its first frame.
  std::function<void(Object&)> spoil;
  // Without the object's path; the test puts "Level/Crate: " in front.
  const char* message;
};
void PrintTo(const BadValueCase& c, std::ostream* os) {
  *os << c.name;
}

class VolumeBadValue : public PhysicsTest, public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(VolumeBadValue, IsReportedWithWhereAndWhatAndTheSceneRunsOn) {
  Object& parent = world.CreateObject("Level");
  Object& crate = Make("Crate", {.body = BodyKind::Dynamic}, {0, 3, 0}, &parent);
  GetParam().spoil(crate);
  // Opened after the value is spoiled, so the line must come from the steps. One line for 30
  // frames means a bad value is reported once, not in each frame.
  const ErrorCapture errors;
  Frames(30);
  EXPECT_THAT(errors.lines(),
              ::testing::ElementsAre(std::string("Level/Crate: ") + GetParam().message));
  EXPECT_LT(crate.node().position().y, 3.0f) << "still simulated";
}

INSTANTIATE_TEST_SUITE_P(
    Volume, VolumeBadValue,
    ::testing::Values(BadValueCase{"BoxSize",
                                   [](Object& o) {
                                     // Only y is wrong, and the message has to name that axis.
                                     o.Get<Volume>()->SetBox({1, -2, 1});
                                   },
                                   "Volume size y is -2, must be positive; using 0.001"},
                      BadValueCase{"SphereRadius", [](Object& o) { o.Get<Volume>()->SetSphere(0); },
                                   "Volume radius is 0, must be positive; using 0.001"},
                      BadValueCase{"CapsuleHeight",
                                   [](Object& o) { o.Get<Volume>()->SetCapsule(0.5f, -1); },
                                   "Volume height is -1, must be positive; using 0.001"},
                      BadValueCase{"BodyMass", [](Object& o) { o.Get<RigidBody>()->SetMass(0); },
                                   "RigidBody mass is 0, must be positive; using 1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::testing
