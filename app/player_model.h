#pragma once
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include <glm/vec2.hpp>

#include "app/driver.h"
#include "app/route_box.h"
#include "game/control/traffic.h"
#include "game/control/traffic_warning.h"
#include "platform/core/lifetime.h"
#include "platform/core/world.h"

namespace courier {

// A first-time player with human limits, for measuring how hard the levels are. It sees only
// what the screen shows: the cars inside the camera's view (their positions, and from two
// sightings their speed, misjudged by a few per cent), the edge warning's arrows and the
// crossings' zebras; it does not know the cars' routes. It acts on what it saw a reaction time
// ago (0.2 to 0.4 s), starts a little after the level opens and waits a moment after a car has
// passed before it presses again; kept waiting long, it stops trusting the arrow. All of these
// are drawn from its seed, anew for every level.
//
// Its rule: hold on, unless a car it sees would meet the vehicle driving on within a few seconds
// while stopping here would not, or an arrow announces a car and the vehicle has come up to a
// crossing (it does not stop on one, where it would stand in the car's way).
class PlayerModel final : public Driver {
 public:
  PlayerModel(platform::World& world, uint64_t seed);
  void Decide() override;
  [[nodiscard]] bool finished() const override;

 private:
  struct Sighting {
    double when = -1.0;
    glm::vec2 at{0.0f};
  };
  void Meet();  // a newly loaded level: its traffic and this try's limits
  [[nodiscard]] const game::TrafficWarning* Warning() const;
  [[nodiscard]] bool WouldStop();
  // The vehicle where it is, and where it would be at each moment Threatens judges, this frame.
  void PlanAhead();
  [[nodiscard]] bool Threatens(size_t car, glm::vec2 at, glm::vec2 velocity) const;
  [[nodiscard]] bool AtCrossing(float distance) const;

  platform::World& world_;
  uint64_t seed_;
  int tries_ = 0;
  std::mt19937_64 random_;
  platform::LifeId level_{};
  game::Traffic traffic_;
  std::vector<float> zebras_;            // distances along the route of the crossings drawn
  std::vector<float> misjudge_;          // per car: factor on the speed it judges
  std::vector<Sighting> last_, before_;  // per car: latest sighting and one ~0.2 s older
  std::vector<RouteBox> bounds_;  // per car: so that a car the view cannot hold is not placed
  // The level's edge warnings in the world's order; the first active one is the one shown.
  std::vector<platform::Ref<game::TrafficWarning>> warnings_;
  float reaction_ = 0.3f;
  float start_ = 0.0f;
  float patience_ = 0.3f;
  double levelStart_ = 0.0;
  double clearSince_ = 0.0;
  double movingSince_ = 0.0;  // the last moment it held on
  float waitLimit_ = 6.0f;    // seconds of waiting after which it no longer trusts the arrow
  std::deque<std::pair<double, bool>> decisions_;  // (when, hold), oldest first
  game::Footprint here_;
  std::vector<std::pair<float, game::Footprint>> ahead_;  // (seconds on, where)
};

}  // namespace courier
