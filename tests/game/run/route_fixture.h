#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "game/run/vehicle.h"
#include "platform/scene/content.h"
#include "tests/common/game_fixture.h"

namespace game::testing {

// Far from every tagged volume of the fixture routes.
constexpr float kAway = -20.0f;

// A fixture route: the vehicle rig is put at a distance along the route and the contacts of
// that place arrive in the same frame.
class RouteTest : public ::testing::Test {
 protected:
  void Open(const std::string& scene) {
    game.UseScenes({scene});
    game.Load(0);
    game.Step();
  }
  void DriveTo(float z) {
    game.At("Rig/VehicleRig").node().SetPosition({0.0f, 0.0f, z});
    game.Step();
  }
  Vehicle& vehicle() { return game.Get<Vehicle>("Rig/VehicleRig/Vehicle"); }
  platform::Node& boxPlacement() { return vehicle().boxPlacement->node(); }
  platform::Node& stockPlacement() { return vehicle().stockPlacement->node(); }
  // Roots named `name`, e.g. the clones of an effect template.
  int RootsNamed(const std::string& name) {
    int count = 0;
    for (platform::Object* root : game.world().roots()) count += root->name() == name ? 1 : 0;
    return count;
  }
  bool Call(const std::string& path, const std::string& op) {
    return game.world().CallOperation(game.At(path), op, platform::OpArg{});
  }

  courier::testing::GameFixture game;
};

inline void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The problems the loader finds in a fixture scene, each as "JSON pointer: message".
inline std::vector<std::string> ContentProblems(const std::string& scene) {
  auto content = platform::Content::FromScenes({courier::testing::FixturePath(scene)},
                                               courier::testing::FixturePath("templates"));
  std::vector<std::string> found;
  for (const platform::Problem& p : content->CheckAll()) found.push_back(p.path + ": " + p.message);
  return found;
}

}  // namespace game::testing
