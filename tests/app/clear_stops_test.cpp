#include "app/clear_stops.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "app/content_loading.h"
#include "game/control/game_manager.h"
#include "platform/motion/path_follower.h"
#include "platform/physics/volume.h"
#include "tests/app/road_content.h"
#include "tests/common/game_fixture.h"
#include "tests/common/temp_dir.h"

namespace courier::testing {
namespace {

using game::Footprint;

constexpr float kStep = 0.5f;

glm::vec2 Ground(glm::vec3 p) {
  return {p.x, p.z};
}

glm::vec2 Heading(glm::vec3 direction) {
  const glm::vec2 g = Ground(direction);
  return glm::length(g) > 1e-6f ? glm::normalize(g) : glm::vec2(0.0f, 1.0f);
}

platform::PathFollower* CarrierOf(platform::Object& o) {
  for (platform::Node* n = &o.node(); n; n = n->parent()) {
    if (auto* f = n->object().Get<platform::PathFollower>()) return f;
  }
  return nullptr;
}

// A loaded level's cars, each sampled every half metre of its route and moved by `shift`, and
// the vehicle's stops every half metre of its own route.
struct Look {
  CarPlaces cars;
  std::vector<Footprint> stops;
  float reach = 0.0f;
};

Look LookAt(platform::World& world, glm::vec2 shift, glm::vec2 vehicleHalf, float margin) {
  Look look;
  for (const auto& owned : world.objects()) {
    platform::Object* o = owned.get();
    const platform::Volume* volume = o ? o->Get<platform::Volume>() : nullptr;
    if (!volume || !o->CompareTag("Car")) continue;
    const glm::vec2 half = glm::vec2(volume->size().x, volume->size().z) * 0.5f;
    std::vector<Footprint> places;
    if (const platform::PathFollower* f = CarrierOf(*o)) {
      for (float d = 0.0f; d <= f->length() + kStep; d += kStep) {
        places.push_back({Ground(f->PointAt(d)) + shift, Heading(f->DirectionAt(d)), half});
      }
    } else {
      const glm::vec3 at = o->node().worldMatrix() * glm::vec4(volume->center(), 1.0f);
      places.push_back({Ground(at) + shift, {0.0f, 1.0f}, half});
    }
    glm::vec2 lo = places.front().center, hi = lo;
    for (const Footprint& p : places) {
      lo = glm::min(lo, p.center);
      hi = glm::max(hi, p.center);
    }
    const float grow = glm::length(half) + margin;
    look.cars.places.push_back(std::move(places));
    look.cars.mins.push_back(lo - glm::vec2(grow));
    look.cars.maxs.push_back(hi + glm::vec2(grow));
  }
  const auto& rig = *game::GameManager::instance->vehicleParent->Get<platform::PathFollower>();
  for (float d = 0.0f; d <= rig.length(); d += kStep) {
    look.stops.push_back({Ground(rig.PointAt(d)), Heading(rig.DirectionAt(d)), vehicleHalf});
  }
  look.reach = glm::length(vehicleHalf);
  return look;
}

// Every stop against every place of every car.
std::vector<uint8_t> FullScan(const Look& look, float margin) {
  std::vector<uint8_t> clear(look.stops.size(), 1);
  for (size_t i = 0; i < look.stops.size(); ++i) {
    for (const std::vector<Footprint>& places : look.cars.places) {
      for (const Footprint& p : places) {
        if (game::Overlap(look.stops[i], p, margin)) clear[i] = 0;
      }
    }
  }
  return clear;
}

// Reading only the cars the grid finds near each stop finds the same clear stops as looking at
// every car: on shipped levels and the road, with the cars where they are and moved about, for
// vehicles and margins of several sizes.
TEST(ClearStops, SameAsTheFullScan) {
  const TempDir temp;
  struct Case {
    std::string content;  // "" for the shipped content
    int level;
  };
  const Case cases[] = {{"", 1}, {"", 6}, {"", 12}, {"road", 1}};
  std::mt19937 random(11);
  std::uniform_real_distribution<float> shift(-6.0f, 6.0f), half(0.3f, 6.0f), margin(0.0f, 2.0f);
  for (const Case& c : cases) {
    GameFixture game;
    if (c.content.empty()) {
      game.UseContent(DefaultContentFolder());
    } else {
      ASSERT_NO_FATAL_FAILURE(UseRoadContent(game, temp.path() / c.content, 2));
    }
    game.Load(c.level);
    game.Step();
    for (int round = 0; round < 4; ++round) {
      const bool asTheyAre = round == 0;
      const glm::vec2 moved = asTheyAre ? glm::vec2(0.0f) : glm::vec2(shift(random), shift(random));
      const glm::vec2 vehicle =
          asTheyAre ? glm::vec2(1.3f, 2.8f) : glm::vec2(half(random), half(random));
      const float gap = asTheyAre ? 1.0f : margin(random);
      const Look look = LookAt(game.world(), moved, vehicle, gap);
      BoxGrid grid;
      grid.Build(look.cars.mins, look.cars.maxs);
      const std::vector<uint8_t> clear =
          ClearStops(look.cars, grid, look.reach, gap, look.stops.size(),
                     [&look](size_t i) { return look.stops[i]; });
      const std::string where = (c.content.empty() ? "level " : c.content + " level ") +
                                std::to_string(c.level) + " round " + std::to_string(round);
      ASSERT_EQ(clear, FullScan(look, gap)) << where;
      // Both kinds of stop are there, so the comparison judged something.
      EXPECT_NE(std::count(clear.begin(), clear.end(), 0), 0) << where;
      EXPECT_NE(std::count(clear.begin(), clear.end(), 1), 0) << where;
    }
  }
}

}  // namespace
}  // namespace courier::testing
