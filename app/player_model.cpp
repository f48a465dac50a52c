#include "app/player_model.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "app/autoplay.h"
#include "app/outcome.h"
#include "app/route_box.h"
#include "game/control/game_manager.h"
#include "game/control/traffic_warning.h"
#include "platform/media/input.h"

namespace courier {
namespace {

// How far ahead (seconds) the player judges whether a car it sees will meet the vehicle.
constexpr float kJudgeAhead = 2.5f;
// The player takes a new look at each car this often (seconds), judging speed over two looks.
constexpr double kLookEvery = 0.15;
// A sighting older than this no longer gives a speed.
constexpr double kForget = 0.6;
// How far beyond kWaitFrom (m) a zebra ahead still makes the player stop for an arrow.
constexpr float kWaitBefore = 6.0f;
constexpr float kWaitFrom = 7.5f;  // the nearest the player lets a crossing come before it waits
constexpr float kGap = 0.5f;       // metres the player keeps to a car it sees

glm::vec2 Flat(glm::vec3 v) {
  return {v.x, v.z};
}

glm::vec2 UnitOr(glm::vec2 v, glm::vec2 fallback) {
  const float len = glm::length(v);
  return len > 1e-4f ? v / len : fallback;
}

}  // namespace

PlayerModel::PlayerModel(platform::World& world, uint64_t seed) : world_(world), seed_(seed) {}

bool PlayerModel::finished() const {
  if (!game::GameManager::instance.get()) return true;
  return CurrentResult() != LevelResult::Playing;
}

void PlayerModel::Decide() {
  auto* input = world_.Find<platform::Input>();
  if (!input) return;
  if (finished()) {
    input->SetPrimaryHeld(false);
    return;
  }
  if (game::GameManager::instance->lifeId() != level_) Meet();
  const double now = world_.time();
  if (input->primaryHeld()) movingSince_ = now;
  if (WouldStop()) clearSince_ = now;
  const bool hold = now - levelStart_ >= start_ && now - clearSince_ >= patience_;
  decisions_.emplace_back(now, hold);
  // What it does now is what it decided a reaction time ago.
  while (decisions_.size() > 1 && decisions_[1].first <= now - reaction_) decisions_.pop_front();
  input->SetPrimaryHeld(decisions_.front().first <= now - reaction_ && decisions_.front().second);
}

void PlayerModel::Meet() {
  level_ = game::GameManager::instance->lifeId();
  traffic_ = game::Traffic::Of(world_);
  random_.seed(seed_ * 1000003u + static_cast<uint64_t>(tries_++));
  auto draw = [this](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random_);
  };
  reaction_ = draw(0.2f, 0.4f);
  start_ = draw(0.0f, 2.5f);
  patience_ = draw(0.1f, 0.6f);
  waitLimit_ = draw(1.5f, 8.0f);
  misjudge_.clear();
  for (size_t i = 0; i < traffic_.cars().size(); ++i) misjudge_.push_back(draw(0.85f, 1.15f));
  last_.assign(traffic_.cars().size(), Sighting{});
  before_.assign(traffic_.cars().size(), Sighting{});
  zebras_.clear();
  warnings_.clear();
  for (const auto& o : world_.objects()) {
    if (!o) continue;
    if (traffic_.valid() && o->name().rfind("Zebra", 0) == 0) {
      zebras_.push_back(traffic_.rig().NearestDistance(o->node().position()));
    }
    if (auto* w = o->Get<game::TrafficWarning>()) warnings_.emplace_back(w);
  }
  bounds_.clear();
  for (const game::Traffic::Car& car : traffic_.cars()) bounds_.push_back(RouteBoxOf(car));
  decisions_.clear();
  levelStart_ = clearSince_ = movingSince_ = world_.time();
}

const game::TrafficWarning* PlayerModel::Warning() const {
  for (const auto& w : warnings_) {
    if (w && w->isActiveAndEnabled()) return w.get();
  }
  return nullptr;
}

bool PlayerModel::WouldStop() {
  if (!traffic_.valid()) return false;
  const platform::PathFollower& rig = traffic_.rig();
  const float d = rig.distance();
  // At the end of the route the finale plays by itself.
  if (d >= rig.length() - 1e-3f) return false;
  const glm::mat4 view = traffic_.ViewProjectionAt(d);
  const double now = world_.time();
  bool stop = false;
  ahead_.clear();
  for (size_t i = 0; i < traffic_.cars().size(); ++i) {
    const game::Traffic::Car& car = traffic_.cars()[i];
    // The box test first: it spares placing the cars the view cannot hold.
    const bool mayShow = !OutOfView(bounds_[i], view);
    const float at = mayShow ? car.follower->distance() : 0.0f;
    if (!mayShow || !traffic_.InView(car, at, view)) {
      last_[i] = before_[i] = Sighting{};
      continue;
    }
    if (now - last_[i].when >= kLookEvery) {
      before_[i] = last_[i];
      last_[i] = {now, Flat(car.follower->PointAt(at))};
    }
    const Sighting& a = before_[i];
    const Sighting& b = last_[i];
    const bool judged = a.when >= 0.0 && b.when - a.when > 1e-3 && now - a.when <= kForget;
    const glm::vec2 velocity =
        judged ? (b.at - a.at) / static_cast<float>(b.when - a.when) * misjudge_[i] : glm::vec2(0);
    if (stop) continue;
    if (ahead_.empty()) PlanAhead();
    stop = Threatens(i, b.at, velocity);
  }
  const game::TrafficWarning* warning = Warning();
  // A player kept waiting too long stops trusting the arrow and goes once no car is in view.
  const bool impatient = now - clearSince_ > 0.0 && now - movingSince_ > waitLimit_;
  if (warning && (warning->warns(-1) || warning->warns(1)) && AtCrossing(d) && !impatient) {
    stop = true;
  }
  return stop;
}

void PlayerModel::PlanAhead() {
  const platform::PathFollower& rig = traffic_.rig();
  const float d = rig.distance();
  auto vehicleAt = [&](float distance) {
    return Autoplay::Footprint{Flat(rig.PointAt(distance)),
                               UnitOr(Flat(rig.DirectionAt(distance)), {0, 1}),
                               traffic_.vehicleHalf()};
  };
  here_ = vehicleAt(d);
  for (float s = 0.0f; s <= kJudgeAhead; s += 0.1f) {
    ahead_.push_back({s, vehicleAt(std::min(rig.length(), d + rig.speed * s))});
  }
}

// Whether the car seen at `at`, going on at `velocity`, would meet the vehicle driving on while
// it would miss it stopped where it is.
bool PlayerModel::Threatens(size_t i, glm::vec2 at, glm::vec2 velocity) const {
  const game::Traffic::Car& car = traffic_.cars()[i];
  const glm::vec2 heading =
      UnitOr(velocity, UnitOr(Flat(car.follower->DirectionAt(car.follower->distance())), {0, 1}));
  bool drivingMeets = false;
  for (const auto& [s, driving] : ahead_) {
    const Autoplay::Footprint c{at + velocity * s, heading, {car.half.x, car.half.z}};
    if (Overlap(here_, c, kGap)) return false;  // it comes even if the vehicle waits
    drivingMeets = drivingMeets || Overlap(driving, c, kGap);
  }
  return drivingMeets;
}

// Just before a crossing drawn ahead, where an arrow makes the player wait: on the crossing it
// presses on, and further back it rolls up to the crossing first.
bool PlayerModel::AtCrossing(float distance) const {
  return std::any_of(zebras_.begin(), zebras_.end(), [&](float z) {
    const float ahead = z - distance;
    return ahead >= kWaitFrom && ahead <= kWaitFrom + kWaitBefore;
  });
}

}  // namespace courier
