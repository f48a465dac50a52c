#include "app/fair_warning.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "game/control/traffic.h"
#include "game/control/traffic_warning.h"

namespace courier {
namespace {

constexpr float kStep = 0.05f;     // seconds between the moments judged
constexpr float kStopStep = 0.5f;  // metres between the stops tried along the route
constexpr float kStopGap = 0.5f;   // a clear stop keeps this gap to every place a car can be

using Car = game::Traffic::Car;

// Whether a car may ever stand within the gap of the vehicle stopped at `d`.
bool ClearStop(const game::Traffic& t, float d) {
  const game::Footprint v = t.VehicleAt(d);
  for (const Car& car : t.cars()) {
    const float reach =
        glm::length(t.vehicleHalf()) + glm::length(glm::vec2(car.half.x, car.half.z));
    for (size_t k = 0; k < car.nearRoute.size(); ++k) {
      const glm::vec2 near = car.nearRoute[k];
      if (std::abs(near.x - d) > reach + kStopGap || near.y > reach + kStopGap) continue;
      if (game::Overlap(v, t.CarAt(car, static_cast<float>(k) * game::Traffic::kSample),
                        kStopGap)) {
        return false;
      }
    }
  }
  return true;
}

// A stretch of route where no stop is clear, with the last clear stop before it and the first
// clear place after it.
struct Stretch {
  float stop = 0.0f;
  float clear = 0.0f;
};

std::vector<Stretch> Stretches(const game::Traffic& t) {
  std::vector<Stretch> found;
  const float length = t.rig().length();
  bool wasClear = true;
  for (float d = 0.0f; d <= length; d += kStopStep) {
    const bool clear = ClearStop(t, d);
    if (wasClear && !clear) found.push_back({std::max(0.0f, d - kStopStep), length});
    if (!wasClear && clear) found.back().clear = d;
    wasClear = clear;
  }
  return found;
}

// Whether driving on from the stop at `go` seconds meets the car before the vehicle is clear.
bool MeetsFrom(const game::Traffic& t, const Car& car, const Stretch& s, float go) {
  const float speed = t.rig().speed;
  const float through = (s.clear - s.stop) / speed + 0.3f;
  for (float u = 0.0f; u <= through; u += kStep) {
    const game::Footprint v = t.VehicleAt(std::min(s.stop + speed * u, s.clear));
    if (game::Overlap(v, t.CarAt(car, car.follower->DistanceAfter(go + u)), 0.0f)) return true;
  }
  return false;
}

// The level's edge warning; a look-ahead of 0 when it has none.
struct Warning {
  float lookAhead = 0.0f;
  float window = 0.0f;
};

Warning WarningOf(const platform::World& world) {
  const game::TrafficWarning* w = game::TrafficWarning::Find(world);
  return w ? Warning{w->lookAhead, w->window} : Warning{};
}

// How long before `go` the car has been shown without a break, with the vehicle waiting at the
// stop or driving up to it.
float ShownFor(const game::Traffic& t, const Car& car, const Stretch& s, float go, bool driving,
               const Warning& warning) {
  const platform::PathFollower& f = *car.follower;
  for (float back = 0.0f; back < kLongest; back += kStep) {
    const float when = go - back;
    const float rigAt = driving ? std::max(0.0f, s.stop - t.rig().speed * back) : s.stop;
    const float carAt = f.DistanceAfter(when);
    if (t.InView(car, carAt, t.ViewProjectionAt(rigAt))) continue;
    auto carAfter = [&](float ahead) { return f.DistanceAfter(when + ahead); };
    if (warning.lookAhead > 0.0f &&
        t.Coming(car, rigAt, carAfter, warning.lookAhead, warning.window)) {
      continue;
    }
    return back;
  }
  return kLongest;
}

// The car's worst margin over every moment of one cycle of its route at which driving on from
// the stretch's stop would meet it.
void Judge(const game::Traffic& t, const Car& car, const Stretch& s, const Warning& warning,
           CarFairness& result) {
  const platform::PathFollower& f = *car.follower;
  const float cycle = std::min(60.0f, 2.0f * f.length() / std::max(0.1f, std::abs(f.speed)) + 1.0f);
  for (float go = kLongest + kStep; go < kLongest + kStep + cycle; go += 2.0f * kStep) {
    if (!MeetsFrom(t, car, s, go)) continue;
    const float margin =
        std::min(ShownFor(t, car, s, go, false, warning), ShownFor(t, car, s, go, true, warning));
    if (!result.meets || margin < result.margin) {
      result.meets = true;
      result.margin = margin;
      result.stop = s.stop;
    }
  }
}

}  // namespace

std::vector<CarFairness> MeasureFairness(platform::World& world) {
  const game::Traffic t = game::Traffic::Of(world);
  std::vector<CarFairness> results;
  if (!t.valid() || t.rig().speed <= 0.0f) return results;
  const Warning warning = WarningOf(world);
  const std::vector<Stretch> stretches = Stretches(t);
  for (const Car& car : t.cars()) {
    CarFairness result;
    result.car = car.follower->object().path();
    for (const Stretch& s : stretches) Judge(t, car, s, warning, result);
    results.push_back(result);
  }
  return results;
}

}  // namespace courier
