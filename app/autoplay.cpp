#include "app/autoplay.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "app/clear_stops.h"
#include "app/outcome.h"
#include "game/control/game_manager.h"
#include "game/flow/in_game_ui.h"
#include "game/run/vehicle.h"
#include "platform/media/input.h"
#include "platform/physics/volume.h"

namespace courier {
namespace {

// A stopped vehicle keeps this gap (metres) to every place a car can be.
constexpr float kStopMargin = 1.0f;
// Gap kept to a car while driving past it, before the allowance for the prediction's time step.
constexpr float kDriveMargin = 0.5f;
// Time step of the prediction, seconds: coarser than a frame, so each sample grows the margin
// by the distance both can cover in half a step.
constexpr float kPredictStep = 0.05f;
// After reaching a clear stop the vehicle may roll one frame further before it halts.
constexpr float kSettleSeconds = 0.2f;
// How far ahead it compares waiting with pressing on when a car comes while it is crossing.
constexpr float kCaughtHorizon = 3.0f;
// Spacing of the car route samples when measuring where the vehicle can stop.
constexpr float kRouteSample = 0.5f;
// Routes and speeds past these, or not finite, are not driven: the plan samples every route,
// so its cost grows with the length, and a float stops counting in steps of a sample far out.
// 1,000 km leaves room for the longest benchmark road (300 km), where a float still counts in
// steps of 1/32 m.
constexpr float kLongestRoute = 1000000.0f;
constexpr float kFastestSpeed = 10000.0f;

bool Plannable(const platform::PathFollower& f) {
  return std::isfinite(f.length()) && f.length() <= kLongestRoute && std::isfinite(f.speed) &&
         std::abs(f.speed) <= kFastestSpeed;
}

glm::vec2 Ground(glm::vec3 p) {
  return {p.x, p.z};
}

// Local +X of a frame whose +Z points along `heading`, both on the ground plane (x, z).
glm::vec2 Side(glm::vec2 heading) {
  return {heading.y, -heading.x};
}

glm::vec2 FromLocal(glm::vec2 local, glm::vec2 heading) {
  return local.x * Side(heading) + local.y * heading;
}

glm::vec2 HeadingOf(const glm::quat& rotation) {
  const glm::vec3 f = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec2 g{f.x, f.z};
  const float len = glm::length(g);
  return len > 1e-6f ? g / len : glm::vec2(0.0f, 1.0f);
}

glm::vec2 Rotate(glm::vec2 heading, float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return {heading.x * c + heading.y * s, -heading.x * s + heading.y * c};
}

// Half extents on the ground plane of a volume (x across, y along its node's +Z), in metres.
glm::vec2 HalfExtents(const platform::Volume& v) {
  const glm::vec3 scale = v.node().lossyScale();
  switch (v.shape()) {
    case platform::Volume::Shape::Box:
      return glm::abs(glm::vec2(v.size().x * scale.x, v.size().z * scale.z)) * 0.5f;
    case platform::Volume::Shape::Sphere:
    case platform::Volume::Shape::Capsule: {
      const float r = v.radius() * std::max(std::abs(scale.x), std::abs(scale.z));
      return {r, r};
    }
  }
  return {0.5f, 0.5f};
}

// Where a volume's centre lies in the frame of `carrier` (x, z of its local space).
glm::vec2 OffsetIn(const platform::Node& carrier, const platform::Volume& v) {
  const glm::vec4 world = v.node().worldMatrix() * glm::vec4(v.center(), 1.0f);
  const glm::vec4 local = glm::inverse(carrier.worldMatrix()) * world;
  return {local.x, local.z};
}

float Reach(glm::vec2 half, glm::vec2 offset) {
  return glm::length(half) + glm::length(offset);
}

platform::PathFollower* CarrierOf(platform::Object& o) {
  for (platform::Node* n = &o.node(); n; n = n->parent()) {
    if (auto* f = n->object().Get<platform::PathFollower>()) return f;
  }
  return nullptr;
}

}  // namespace

Autoplay::Autoplay(platform::World& world) : world_(world) {}

void Autoplay::Decide() {
  if (auto* input = world_.Find<platform::Input>()) input->SetPrimaryHeld(WantsToDrive());
}

bool Autoplay::finished() const {
  if (!game::GameManager::instance.get()) return true;
  return CurrentResult() != LevelResult::Playing;
}

bool Autoplay::WantsToDrive() {
  if (finished()) return false;
  const game::GameManager* gm = game::GameManager::instance.get();
  if (gm->lifeId() != level_) {
    level_ = gm->lifeId();
    drivable_ = Analyse();
  }
  if (!drivable_ || !rig_) return false;
  const platform::PathFollower& rig = *rig_;
  const float length = rig.length();
  const float speed = rig.speed;
  if (speed <= 0.0f) return false;
  const float from = rig.distance();
  // At the end of the route the finale plays by itself; holding on changes nothing there.
  if (from >= length - 1e-3f) return true;

  const float frame = world_.deltaTime() > 0.0f ? world_.deltaTime() : 1.0f / 60.0f;
  float stop = from + speed * frame;
  while (stop < length && !SafeStop(stop)) stop += sampleStep_;
  stop = std::min(stop, length);
  const float travel = (stop - from) / speed;
  if (FirstContact(from, stop, travel + kSettleSeconds) < 0.0f) return true;
  if (SafeStop(from)) return false;

  // Caught on a crossing with a car coming: whichever choice meets it later, or never.
  const float pressOn = FirstContact(from, stop, kCaughtHorizon);
  const float wait = FirstContact(from, from, kCaughtHorizon);
  if (wait < 0.0f) return false;
  if (pressOn < 0.0f) return true;
  return pressOn > wait;
}

bool Autoplay::Analyse() {
  rig_ = nullptr;
  cars_.clear();
  stopClear_.clear();
  if (!FindVehicle() || !FindCars()) return false;
  // Every place each car can be, and from that, every place the vehicle can stop.
  CarPlaces places;
  for (Car& car : cars_) {
    places.places.push_back(PlacesOf(car));
    places.mins.push_back(car.boundsMin);
    places.maxs.push_back(car.boundsMax);
  }
  grid_.Build(places.mins, places.maxs);
  const auto samples = static_cast<size_t>(std::ceil(rig_->length() / sampleStep_)) + 1;
  stopClear_ =
      ClearStops(places, grid_, Reach(vehicleHalf_, vehicleOffset_), kStopMargin, samples,
                 [this](size_t i) { return VehicleAt(static_cast<float>(i) * sampleStep_); });
  return true;
}

bool Autoplay::FindVehicle() {
  const game::GameManager* gm = game::GameManager::instance.get();
  if (!gm || !gm->vehicleParent) return false;
  platform::PathFollower* rig = gm->vehicleParent->Get<platform::PathFollower>();
  if (!rig || rig->length() <= 0.0f || !Plannable(*rig)) return false;
  rig_ = rig;
  if (const game::Vehicle* vehicle = game::Vehicle::instance.get()) {
    if (const auto* volume = vehicle->object().Get<platform::Volume>()) {
      vehicleHalf_ = HalfExtents(*volume);
      vehicleOffset_ = OffsetIn(rig->node(), *volume);
    }
  }
  return true;
}

bool Autoplay::FindCars() {
  for (const auto& owned : world_.objects()) {
    platform::Object* o = owned.get();
    if (!o || !o->CompareTag("Car")) continue;
    const platform::Volume* volume = o->Get<platform::Volume>();
    if (!volume) continue;
    Car car;
    car.half = HalfExtents(*volume);
    if (platform::PathFollower* f = CarrierOf(*o)) {
      if (!Plannable(*f)) return false;
      car.follower = f;
      car.offset = OffsetIn(f->node(), *volume);
      const glm::vec2 h = HeadingOf(glm::inverse(f->node().rotation()) * o->node().rotation());
      car.yawOffset = std::atan2(h.x, h.y);
    } else {
      car.parked.center = Ground(o->node().worldMatrix() * glm::vec4(volume->center(), 1.0f));
      car.parked.heading = HeadingOf(o->node().rotation());
      car.parked.half = car.half;
    }
    cars_.push_back(car);
  }
  return true;
}

std::vector<Autoplay::Footprint> Autoplay::PlacesOf(Car& car) const {
  std::vector<Footprint> places;
  if (!car.follower) {
    places.push_back(car.parked);
  } else {
    const platform::PathFollower& f = *car.follower;
    const int samples = static_cast<int>(std::ceil(f.length() / kRouteSample)) + 1;
    for (int i = 0; i < samples; ++i) {
      const float d = std::min(f.length(), static_cast<float>(i) * kRouteSample);
      for (float sign : {1.0f, -1.0f}) {
        Footprint p;
        const glm::vec2 along =
            f.orient ? sign * Ground(f.DirectionAt(d)) : HeadingOf(f.node().rotation());
        const glm::vec2 heading =
            glm::length(along) > 1e-6f ? glm::normalize(along) : glm::vec2(0.0f, 1.0f);
        p.center = Ground(f.PointAt(d)) + FromLocal(car.offset, heading);
        p.heading = Rotate(heading, car.yawOffset);
        p.half = car.half;
        places.push_back(p);
        if (!f.orient) break;
      }
    }
  }
  car.boundsMin = places.front().center;
  car.boundsMax = places.front().center;
  for (const Footprint& p : places) {
    car.boundsMin = glm::min(car.boundsMin, p.center);
    car.boundsMax = glm::max(car.boundsMax, p.center);
  }
  const float grow = Reach(car.half, glm::vec2(0.0f)) + kStopMargin;
  car.boundsMin -= glm::vec2(grow);
  car.boundsMax += glm::vec2(grow);
  return places;
}

Autoplay::Footprint Autoplay::VehicleAt(float distance) const {
  const platform::PathFollower& rig = *rig_;
  const glm::vec2 heading = rig.orient ? glm::normalize(Ground(rig.DirectionAt(distance)))
                                       : HeadingOf(rig.node().rotation());
  Footprint f;
  f.heading = heading;
  f.center = Ground(rig.PointAt(distance)) + FromLocal(vehicleOffset_, heading);
  f.half = vehicleHalf_;
  return f;
}

Autoplay::Footprint Autoplay::CarAt(const Car& car, float seconds) const {
  if (!car.follower) return car.parked;
  const platform::PathFollower& f = *car.follower;
  const float d = f.DistanceAfter(seconds);
  glm::vec2 heading = HeadingOf(f.node().rotation());
  if (f.orient) {
    heading = Ground(f.DirectionAt(d));
    heading = glm::length(heading) > 1e-6f ? glm::normalize(heading) : glm::vec2(0.0f, 1.0f);
    // Running backwards along the route (the way back of a ping-pong, or a negative speed).
    if (f.DistanceAfter(seconds + kPredictStep * 0.5f) < d) heading = -heading;
  }
  Footprint p;
  p.center = Ground(f.PointAt(d)) + FromLocal(car.offset, heading);
  p.heading = Rotate(heading, car.yawOffset);
  p.half = car.half;
  return p;
}

bool Autoplay::SafeStop(float distance) const {
  if (stopClear_.empty()) return true;
  const float at = std::max(0.0f, distance / sampleStep_);
  const size_t last = stopClear_.size() - 1;
  const size_t below = std::min(last, static_cast<size_t>(at));
  const size_t above = std::min(last, below + 1);
  return stopClear_[below] && stopClear_[above];
}

float Autoplay::FirstContact(float from, float to, float seconds) const {
  const platform::PathFollower& rig = *rig_;
  const float speed = rig.speed;
  // Only cars whose routes come near the stretch the vehicle covers are predicted.
  const float reach = Reach(vehicleHalf_, vehicleOffset_);
  glm::vec2 lo = Ground(rig.PointAt(from));
  glm::vec2 hi = lo;
  for (float d = from; d < to + sampleStep_; d += 2.0f) {
    const glm::vec2 p = Ground(rig.PointAt(std::min(d, to)));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  lo -= glm::vec2(reach);
  hi += glm::vec2(reach);
  near_.clear();
  grid_.Near(lo, hi, nearIndices_);
  for (const size_t c : nearIndices_) {
    const Car& car = cars_[c];
    if (glm::any(glm::lessThan(hi, car.boundsMin)) ||
        glm::any(glm::greaterThan(lo, car.boundsMax))) {
      continue;
    }
    near_.push_back(&car);
  }
  if (near_.empty()) return -1.0f;

  const int steps = static_cast<int>(std::ceil(seconds / kPredictStep));
  for (int k = 0; k <= steps; ++k) {
    const float t = std::min(seconds, static_cast<float>(k) * kPredictStep);
    const Footprint v = VehicleAt(std::min(to, from + speed * t));
    for (const Car* near : near_) {
      const Car& car = *near;
      const float carSpeed = car.follower ? std::abs(car.follower->speed) : 0.0f;
      const float margin = kDriveMargin + (speed + carSpeed) * kPredictStep * 0.5f;
      if (Overlap(v, CarAt(car, t), margin)) return t;
    }
  }
  return -1.0f;
}

}  // namespace courier
