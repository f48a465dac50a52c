#include <algorithm>
#include <filesystem>
#include <vector>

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

// The index finds every car that Coming, judging each car in turn, could find meeting the
// vehicle: at every half metre of the vehicle's route, for a short look and the warning's own.
TEST(Traffic, CarsNearHoldsEveryCarThatCanMeetTheVehicle) {
  courier::testing::GameFixture game;
  game.UseContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content");
  for (const int level : {1, 6, 12}) {
    game.Load(level);
    game.Step();
    const Traffic traffic = Traffic::Of(game.world());
    ASSERT_TRUE(traffic.valid()) << "level " << level;
    size_t meetings = 0, fewer = 0;
    std::vector<size_t> near;
    for (float at = 0.0f; at <= traffic.rig().length() + 1.0f; at += 0.5f) {
      for (const float seconds : {0.5f, 3.0f}) {
        traffic.CarsNear(at, seconds, near);
        ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
        ASSERT_EQ(std::adjacent_find(near.begin(), near.end()), near.end());
        if (near.size() < traffic.cars().size()) ++fewer;
        for (size_t c = 0; c < traffic.cars().size(); ++c) {
          const Traffic::Car& car = traffic.cars()[c];
          const auto carAt = [&car](float s) { return car.follower->DistanceAfter(s); };
          const bool meets = traffic.Coming(car, at, carAt, seconds, 1.5f);
          meetings += meets;
          ASSERT_TRUE(!meets || std::binary_search(near.begin(), near.end(), c))
              << "level " << level << ": " << car.follower->object().name() << " at " << at
              << " m over " << seconds << " s";
        }
      }
    }
    EXPECT_GT(meetings, 0u) << "level " << level;  // the look above judged real meetings
    EXPECT_GT(fewer, 0u) << "level " << level;     // and the index left cars out
  }
}

}  // namespace
}  // namespace game::testing
