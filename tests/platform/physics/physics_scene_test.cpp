/*
 * Runs physics scenes read from JSON files. A valid scene must give the contacts, resting height
 * and mass its file asks for, and a broken one must list each bad value with its JSON path.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/physics/physics_classes.h"
#include "platform/scene/content.h"
#include "tests/platform/physics/physics_fixture.h"

namespace platform::testing {
namespace {

using ::testing::ElementsAre;

// Registers the physics classes itself because the test of the broken file has no fixture to do
// it. Under PhysicsTest this is a repeat, so registering twice has to be harmless.
std::unique_ptr<Content> Open(const std::string& scene) {
  const std::filesystem::path scenes = std::filesystem::path(COURIER_SOURCE_DIR) / "tests/scenes";
  RegisterPhysicsClasses(Registry::Global());
  return Content::FromScenes({scenes / "physics" / scene}, scenes / "templates");
}

class PhysicsScene : public PhysicsTest {};

TEST_F(PhysicsScene, GateAndParcelRunAsTheSceneFileSays) {
  auto content = Open("gate.json");
  ASSERT_EQ(content->CheckAll().size(), 0u);
  // The world gets a plain pointer and the test keeps ownership. The host is set first because
  // loading scene 0, the one file given to Open, goes through it.
  world.SetSceneHost(content.get());
  world.LoadSceneNow(0);
  Object& van = *world.FindByPath("Van");
  for (const char* name : {"Gate", "Van"})
    world.FindByPath(name)->Add<ContactRecorder>().log = &log;

  // The van drives 6 m/s through the gate at z = 6 (half a metre deep); its capsule reaches
  // half a metre ahead and behind.
  std::vector<float> beginsAt, endsAt;
  // The 120 steps of 0.1 m take the van from z = 0 to 11.9, well past the gate.
  for (int i = 0; i < 120; ++i) {
    van.node().SetPosition({0, 1, 0.1f * static_cast<float>(i)});
    Frames(1);
    // Each crossing logs two notices, one from either recorder, so both lists end up with two
    // equal places.
    for (const std::string& e : Take())
      (e[0] == '+' ? beginsAt : endsAt).push_back(van.node().position().z);
  }
  // Contact begins at 6 - 0.5 - 0.5 = 5 and ends at 6 + 0.5 + 0.5 = 7; the tolerance is just over
  // one 0.1 m step.
  EXPECT_THAT(beginsAt,
              ElementsAre(::testing::FloatNear(5.0f, 0.11f), ::testing::FloatNear(5.0f, 0.11f)));
  EXPECT_THAT(endsAt,
              ElementsAre(::testing::FloatNear(7.0f, 0.11f), ::testing::FloatNear(7.0f, 0.11f)));

  // The frames above also gave the parcel two seconds to fall and settle.
  const Node& parcel = world.FindByPath("Parcel")->node();
  EXPECT_NEAR(parcel.position().y, 0.25f, 0.05f) << "a sphere of 0.5 scaled by 0.5 on the road";
  EXPECT_EQ(world.FindByPath("Parcel")->Get<RigidBody>()->mass(), 2.0f);
}

TEST(PhysicsSceneFile, ReportsBadValuesWithTheirJsonPath) {
  auto content = Open("broken.json");
  std::vector<std::string> found;
  for (const Problem& p : content->CheckAll()) found.push_back(p.path + ": " + p.message);
  // Sorting frees the checks below from the order in which problems are found.
  std::sort(found.begin(), found.end());
  ASSERT_EQ(found.size(), 3u) << ::testing::PrintToString(found);
  EXPECT_THAT(found[0], ::testing::StartsWith("/objects/0/components/0/isTrigger: "));
  EXPECT_THAT(found[1], ::testing::StartsWith(
                            "/objects/0/components/0/shape: no volume shape named \"cone\"; "
                            "known: box, sphere, capsule"));
  EXPECT_THAT(found[2], ::testing::StartsWith("/objects/1/components/1/constraints: no rigid body "
                                              "constraints named \"freezeScale\"; known: none, "
                                              "freezePosition, freezeRotation, freezeAll"));
}

}  // namespace
}  // namespace platform::testing
