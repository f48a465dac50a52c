#include <filesystem>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/control/game_manager.h"
#include "game/control/traffic.h"
#include "platform/motion/path_follower.h"
#include "tests/common/game_fixture.h"

namespace game::testing {
namespace {

// Each car's samples as the vehicle's route is now, worked out afresh.
void ExpectSamplesOfTheRoutesAsTheyAre(const Traffic& traffic, const char* when) {
  const platform::PathFollower& rig = traffic.rig();
  for (const Traffic::Car& car : traffic.cars()) {
    ASSERT_FALSE(car.nearRoute.empty()) << when;
    for (size_t k = 0; k < car.nearRoute.size(); ++k) {
      const glm::vec3 c = car.follower->PointAt(static_cast<float>(k) * Traffic::kSample);
      const float along = rig.NearestDistance(c);
      const glm::vec3 p = rig.PointAt(along);
      ASSERT_EQ(car.nearRoute[k], glm::vec2(along, glm::length(glm::vec2(c.x - p.x, c.z - p.z))))
          << when << ": " << car.follower->object().name() << " sample " << k;
    }
  }
}

// The samples of a level's cars are kept for its retries: they stay those of the routes as they
// are, after a retry, after another level, and when the vehicle's route is not the one before.
TEST(Traffic, SamplesAreThoseOfTheRoutesAsTheyAre) {
  courier::testing::GameFixture game;
  game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
  const auto load = [&](int level) {
    game.Load(level);
    game.Step();
    return Traffic::Of(game.world());
  };
  const Traffic first = load(3);
  ASSERT_TRUE(first.valid());
  ASSERT_FALSE(first.cars().empty());
  ExpectSamplesOfTheRoutesAsTheyAre(first, "first load");
  ExpectSamplesOfTheRoutesAsTheyAre(load(3), "retry");
  ExpectSamplesOfTheRoutesAsTheyAre(load(7), "another level");
  load(3);
  auto& rig = *GameManager::instance->vehicleParent->Get<platform::PathFollower>();
  for (glm::vec3& w : rig.waypoints) w.x += 1.5f;
  rig.OnStart();  // builds the route again from the moved points
  ExpectSamplesOfTheRoutesAsTheyAre(Traffic::Of(game.world()), "the road moved");
}

}  // namespace
}  // namespace game::testing
