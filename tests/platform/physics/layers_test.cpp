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

struct Side {
  L layer;
  std::vector<L> mask;
};

// A still zone (a trigger, made first) and a van driven into it.
struct LayerCase {
  const char* name;
  Side zone;
  Side van;
  bool notices;
};
void PrintTo(const LayerCase& c, std::ostream* os) {
  *os << c.name;
}

class Layers : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(Layers, APairWithATriggerIsTestedOnlyWhenOneSideReadsTheOther) {
  const LayerCase& c = GetParam();
  Object& zone = Make("Zone", Trigger({.size = {4, 4, 4}}), {0, 0, 0});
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

INSTANTIATE_TEST_SUITE_P(
    Contacts, Layers,
    ::testing::Values(
        LayerCase{"DefaultsReadEverything",
                  {L::Default, AllCollisionLayers()},
                  {L::Default, AllCollisionLayers()},
                  true},
        LayerCase{"TheMovingSideReads", {L::Marker, {}}, {L::Vehicle, {L::Marker}}, true},
        LayerCase{"TheStillSideReads", {L::Marker, {L::Car}}, {L::Car, {}}, true},
        LayerCase{"NeitherReads", {L::Marker, {}}, {L::Parcel, {}}, false},
        LayerCase{"EachReadsOtherLayers", {L::Marker, {L::Vehicle}}, {L::Car, {L::Step}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, LayersLeaveCollisionsThatPushAlone) {
  Object& ground = Make("Ground", {.size = {10, 1, 10}}, {0, -0.5f, 0});
  ground.Get<Volume>()->SetLayer(L::Ground, {});
  Object& parcel = Make("Parcel", {.body = BodyKind::Dynamic}, {0, 2, 0});
  parcel.Get<Volume>()->SetLayer(L::Parcel, {});
  Frames(120);
  EXPECT_NEAR(parcel.node().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ALayerChangedAtRunTimeTakesEffectAtTheNextStep) {
  Make("Zone", Trigger({.size = {4, 4, 4}}), {0, 0, 0}).Get<Volume>()->SetLayer(L::Marker, {});
  Object& van = Make("Van", {.body = BodyKind::Kinematic}, {0.5f, 0, 0});
  van.Get<Volume>()->SetLayer(L::Car, {});
  Frames(2);
  EXPECT_THAT(Take(), IsEmpty());
  van.Get<Volume>()->SetLayer(L::Vehicle, {L::Marker});
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("+Zone:Van", "+Van:Zone"));
}

TEST(LayersSceneFile, ReportsUnknownLayerNamesWithTheirJsonPath) {
  const std::filesystem::path scenes = std::filesystem::path(COURIER_SOURCE_DIR) / "tests/scenes";
  auto content =
      Content::FromScenes({scenes / "physics" / "bad_layers.json"}, scenes / "templates");
  std::vector<std::string> found;
  for (const Problem& p : content->CheckAll()) found.push_back(p.path + ": " + p.message);
  EXPECT_THAT(found,
              ElementsAre(::testing::StartsWith("/objects/0/components/0/layer: no collision "
                                                "layer named \"sky\"; known: default, vehicle,"),
                          ::testing::StartsWith("/objects/1/components/0/mask/1: no collision "
                                                "layer named \"Car\"; known: default,")));
}

}  // namespace
}  // namespace platform::testing
