/*
 * Checks how collision layers decide which pairs are tested for contact, and how layer names are
 * stored and looked up. A volume sits on one layer and has a mask of the layers it reads; a pair
 * with a trigger is tested when either side reads the other's layer, and then both sides are told.
 * Solid collisions do not depend on this. The last tests need no physics world: one fills a set of
 * names to its limit, the other loads a scene with wrong names and compares the reported problems.
 */
#include <filesystem>
#include <ostream>
#include <vector>

#include <gmock/gmock.h>

#include "platform/scene/content.h"
#include "tests/platform/physics/physics_fixture.h"

namespace platform::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using L = CollisionLayer;

// The layer a volume is on and the layers it reads; an empty mask reads none, though others may
// still read this side.
struct Side {
  L layer;
  std::vector<L> mask;
};

// A still zone (a trigger, made first) and a van driven into it.
struct LayerCase {
  const char* name;
  Side zone;
  Side van;
  // Whether begins and ends are expected; if not, the pair must not even be tested.
  bool notices;
};
void PrintTo(const LayerCase& c, std::ostream* os) {
  *os << c.name;
}

class Layers : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(Layers, APairWithATriggerIsTestedOnlyWhenOneSideReadsTheOther) {
  const LayerCase& c = GetParam();
  Object& zone = Make("Zone", Trigger({.size = {4, 4, 4}}), {0, 0, 0});
  // Set before the first frame, so no step sees the zone with its default layer.
  zone.Get<Volume>()->SetLayer(c.zone.layer, c.zone.mask);
  Object& van = Make("Van", {.body = BodyKind::Kinematic}, {10, 0, 0});
  van.Get<Volume>()->SetLayer(c.van.layer, c.van.mask);
  Frames(1);
  van.node().SetPosition({0, 0, 0});
  Frames(1);
  if (c.notices) {
    EXPECT_THAT(Take(), ElementsAre("+Zone:Van", "+Van:Zone"));
  } else {
    EXPECT_THAT(Take(), IsEmpty());
    // Shows that the pair was left out before any test of its shapes, not tested and then muted.
    EXPECT_EQ(physics.testedPairCount(), 0u);
  }
  van.node().SetPosition({10, 0, 0});
  Frames(1);
  if (c.notices) {
    EXPECT_THAT(Take(), ElementsAre("-Zone:Van", "-Van:Zone"));
  } else {
    EXPECT_THAT(Take(), IsEmpty());
  }
}

// Reading one way is enough: in "TheMovingSideReads" the zone's mask is empty, yet both sides
// hear. In "EachReadsOtherLayers" both masks hold a layer, but the zone reads vehicle while the
// van is a car, and the van reads step while the zone is a marker.
INSTANTIATE_TEST_SUITE_P(
    Contacts, Layers,
    ::testing::Values(
        LayerCase{"DefaultsReadEverything",
                  {Named("default"), AllCollisionLayers()},
                  {Named("default"), AllCollisionLayers()},
                  true},
        LayerCase{"TheMovingSideReads",
                  {Named("marker"), {}},
                  {Named("vehicle"), {Named("marker")}},
                  true},
        LayerCase{"TheStillSideReads", {Named("marker"), {Named("car")}}, {Named("car"), {}}, true},
        LayerCase{"NeitherReads", {Named("marker"), {}}, {Named("parcel"), {}}, false},
        LayerCase{"EachReadsOtherLayers",
                  {Named("marker"), {Named("vehicle")}},
                  {Named("car"), {Named("step")}},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither side reads the other, yet the parcel must land. The ground's top is at y = 0 and the
// parcel is 1 m high, so it comes to rest with its centre at 0.5; if masks applied here it would
// fall through.
TEST_F(PhysicsTest, LayersLeaveCollisionsThatPushAlone) {
  Object& ground = Make("Ground", {.size = {10, 1, 10}}, {0, -0.5f, 0});
  ground.Get<Volume>()->SetLayer(Named("ground"), {});
  Object& parcel = Make("Parcel", {.body = BodyKind::Dynamic}, {0, 2, 0});
  parcel.Get<Volume>()->SetLayer(Named("parcel"), {});
  Frames(120);
  EXPECT_NEAR(parcel.node().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ALayerChangedAtRunTimeTakesEffectAtTheNextStep) {
  Make("Zone", Trigger({.size = {4, 4, 4}}), {0, 0, 0})
      .Get<Volume>()
      ->SetLayer(Named("marker"), {});
  // Stands inside the zone from the start and does not move again, so the begin below can come
  // only from the change of layer.
  Object& van = Make("Van", {.body = BodyKind::Kinematic}, {0.5f, 0, 0});
  van.Get<Volume>()->SetLayer(Named("car"), {});
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty());
  van.Get<Volume>()->SetLayer(Named("vehicle"), {Named("marker")});
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("+Zone:Van", "+Van:Zone"));
}

TEST(LayerSet, HoldsDefaultThenEachNewNameOnItsOwnBitUpToItsSize) {
  CollisionLayerSet set;
  // Refused because a new set already holds this name, on the lowest bit.
  EXPECT_FALSE(set.Add("default"));
  EXPECT_FALSE(set.Add(""));
  EXPECT_TRUE(set.Add("car"));
  EXPECT_FALSE(set.Add("car")) << "adding a name twice changes nothing";
  // An assert, because the next line reads through the pointer.
  ASSERT_NE(set.Find("car"), nullptr);
  // The second name gets the second bit, so its value is 2.
  EXPECT_EQ(LayerBit(*set.Find("car")), 2u);
  EXPECT_EQ(*set.Find("default"), L::Default);
  // Lookup is case-sensitive.
  EXPECT_EQ(set.Find("Car"), nullptr);
  // Starts at 2 because "default" and "car" have taken the first two places; the set is full after
  // this loop.
  for (int i = 2; i < CollisionLayerSet::kMaxLayers; ++i) {
    EXPECT_TRUE(set.Add("layer" + std::to_string(i)));
  }
  EXPECT_FALSE(set.Add("one too many"));
  EXPECT_EQ(set.layers().size(), size_t{CollisionLayerSet::kMaxLayers});
  // Sixteen names fill sixteen bits without a gap, so no two share one.
  EXPECT_EQ(LayerBits(set.layers()), 0xFFFFu);
}

TEST(LayersSceneFile, ReportsUnknownLayerNamesWithTheirJsonPath) {
  RegisterPhysicsClasses(Registry::Global());
  Named("default");
  const std::filesystem::path scenes = std::filesystem::path(COURIER_SOURCE_DIR) / "tests/scenes";
  auto content =
      Content::FromScenes({scenes / "physics" / "bad_layers.json"}, scenes / "templates");
  std::vector<std::string> found;
  for (const Problem& p : content->CheckAll()) {
    // Keeps only the file's name, so the expected text does not depend on where the sources lie.
    found.push_back(std::filesystem::path(p.file).filename().string() + " " + p.path + ": " +
                    p.message);
  }
  // The paths count from 0, so "/mask/1" is the second entry of that mask. "Car" differs from a
  // known name only in case and gets a suggestion, while "sky" gets just the list. The list is
  // compared in order, so adding or reordering layers changes both texts.
  EXPECT_THAT(found, ElementsAre("bad_layers.json /objects/0/components/0/layer: no collision "
                                 "layer named \"sky\"; known: default, vehicle, car, parcel, "
                                 "step, marker, ground",
                                 "bad_layers.json /objects/1/components/0/mask/1: no collision "
                                 "layer named \"Car\"; did you mean \"car\"?; known: default, "
                                 "vehicle, car, parcel, step, marker, ground"));
}

}  // namespace
}  // namespace platform::testing
