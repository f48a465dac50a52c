/*
 * Loads scene files from the source tree and checks that the motion components in them run as
 * written, and that faults are reported with their place in the JSON. Content reads and checks the
 * files, and the World then builds its objects from it as the scene host.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/world.h"
#include "platform/motion/animator.h"
#include "platform/motion/motion_classes.h"
#include "platform/motion/path_follower.h"
#include "platform/scene/content.h"

namespace platform {
namespace {

std::unique_ptr<Content> Open(const std::string& scene) {
  const std::filesystem::path scenes = std::filesystem::path(COURIER_SOURCE_DIR) / "tests/scenes";
  // The scene files name these classes, so they are registered before the files are read.
  RegisterMotionClasses(Registry::Global());
  return Content::FromScenes({scenes / "motion" / scene}, scenes / "templates");
}

TEST(MotionScene, FollowerAndAnimatorRunAsTheSceneFileSays) {
  auto content = Open("motion.json");
  ASSERT_EQ(content->CheckAll().size(), 0u);
  World world;
  // The World is given a plain pointer. Content is declared first and so outlives it, and the host
  // has to be set before a scene is loaded.
  world.SetSceneHost(content.get());
  world.LoadSceneNow(0);
  for (int i = 0; i < 60; ++i) world.Step(1.0 / 60);

  const PathFollower& car = *world.FindByPath("Car")->Get<PathFollower>();
  EXPECT_NEAR(car.length(), 20.0f, 1e-4f) << "straight segments";
  // 60 frames are one second, so 2 + 5 = 7.
  EXPECT_NEAR(car.distance(), 7.0f, 1e-3f) << "2 to start with and 5 a second";
  EXPECT_LT(glm::distance(car.node().position(), glm::vec3(7, 0, 0)), 1e-3f);

  Animator& rider = *world.FindByPath("Rider")->Get<Animator>();
  EXPECT_EQ(rider.currentState(), "idle");
  rider.SetBool("move", true);
  // Ten frames let the blend from idle finish, so the rotation can be compared with the full 60
  // degrees.
  for (int i = 0; i < 10; ++i) world.Step(1.0 / 60);
  EXPECT_EQ(rider.currentState(), "drive");
  const Node& arm = world.FindByPath("Rider/Body/ArmR")->node();
  const glm::quat raised = glm::angleAxis(glm::radians(-60.0f), glm::vec3(1, 0, 0));
  EXPECT_GT(std::abs(glm::dot(arm.localRotation(), raised)), 0.99999f);
  // The drive pose turns the arm and leaves its position as it was.
  EXPECT_EQ(arm.localPosition(), glm::vec3(0.3f, 0.5f, 0));
}

TEST(MotionScene, ReportsMotionFaultsWithTheirJsonPath) {
  auto content = Open("broken.json");
  std::vector<std::string> found;
  for (const Problem& p : content->CheckAll()) found.push_back(p.path + ": " + p.message);
  // Object 0 reports both its unknown end mode and its short route, so one fault does not hide the
  // next in the same component. Two entries are split over two literals, which the compiler joins:
  // there are five messages.
  std::vector<std::string> expected = {
      "/objects/0/components/0/endMode: no PathEnd named \"bounce\"; known: stop, loop, pingpong",
      "/objects/0/components/0/waypoints: needs at least 2 points, has 1",
      "/objects/1/components/0/states/0/tracks/0/keys/0/pos: unknown field \"pos\" of AnimKey; "
      "known: position, rotation, t",
      "/objects/1/components/0/states/0/tracks/0/node: no child \"ArmX\" under \"Body\"",
      "/objects/1/components/0/states/1/when: no parameter named \"jump\"",
  };
  // Both lists are sorted, so the order in which faults are found does not matter.
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace platform
