/*
 * Predicts where cars and the player's vehicle will be along their routes, to tell whether they
 * meet, whether a car is in view and on which side of the camera it lies. Of gathers the rig, the
 * camera and the tagged cars, with samples of how near each car's route comes to the vehicle's,
 * and then indexes them in buckets along that route. CarsNear uses the index to pick candidates,
 * and Coming judges a single car by stepping through time. Poses are computed from route
 * distances, so no node is moved.
 */
#include "game/control/traffic.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/control/game_manager.h"
#include "game/run/vehicle.h"
#include "platform/physics/volume.h"

namespace game {
namespace {

glm::vec3 HalfOf(const platform::Volume& v) {
  const glm::vec3 scale = glm::abs(v.node().lossyScale());
  if (v.shape() == platform::Volume::Shape::Box) return v.size() * scale * 0.5f;
  return glm::vec3(v.radius()) * scale;
}

// A node carried along a route, as a follower that orients it places it.
glm::mat4 PoseOn(const platform::PathFollower& f, float distance) {
  const glm::vec3 p = f.PointAt(distance);
  const glm::vec3 d = f.DirectionAt(distance);
  const float yaw = std::atan2(d.x, d.z);
  return glm::rotate(glm::translate(glm::mat4(1.0f), p), yaw, glm::vec3(0, 1, 0));
}

glm::mat4 RigidOf(const platform::Node& n) {
  return glm::translate(glm::mat4(1.0f), n.position()) * glm::mat4_cast(n.rotation());
}

glm::vec2 Flat(glm::vec3 v) {
  return {v.x, v.z};
}

glm::vec2 UnitOr(glm::vec2 v) {
  const float len = glm::length(v);
  // A vector too short to normalise, such as a vertical direction once flattened, becomes heading
  // +z instead of being divided by nearly zero.
  return len > 1e-6f ? v / len : glm::vec2(0.0f, 1.0f);
}

glm::vec2 Side(glm::vec2 heading) {
  return {heading.y, -heading.x};
}

// The fields a follower builds its route from, as bytes: equal bytes, equal routes.
std::string RouteKey(const platform::PathFollower& f) {
  std::string key(reinterpret_cast<const char*>(f.waypoints.data()),
                  f.waypoints.size() * sizeof(glm::vec3));
  key.push_back(f.smooth ? 's' : 'l');
  return key;
}

std::vector<glm::vec2> WorkOutNearRoute(const platform::PathFollower& car,
                                        const platform::PathFollower& rig) {
  std::vector<glm::vec2> near;
  // Counted in whole samples, so a very long route neither stalls a float nor runs for ever.
  for (size_t k = 0;
       k < Traffic::kMostSamples && k * Traffic::kSample <= car.length() + Traffic::kSample; ++k) {
    const glm::vec3 c = car.PointAt(static_cast<float>(k) * Traffic::kSample);
    const float along = rig.NearestDistance(c);
    const glm::vec3 p = rig.PointAt(along);
    // x is the distance along the vehicle's route, y the gap to it on the ground; height is
    // ignored.
    near.push_back({along, glm::length(glm::vec2(c.x - p.x, c.z - p.z))});
  }
  return near;
}

// A car's samples depend on its route and the vehicle's alone, and a retry rebuilds the same
// cars on the same road: each is worked out once, for the latest vehicle route only.
const std::vector<glm::vec2>& NearRouteOf(const platform::PathFollower& car,
                                          const platform::PathFollower& rig) {
  static std::string rigKey;
  static std::unordered_map<std::string, std::vector<glm::vec2>> known;
  if (std::string key = RouteKey(rig); key != rigKey) {
    rigKey = std::move(key);
    known.clear();
  }
  auto [it, added] = known.try_emplace(RouteKey(car));
  if (added) it->second = WorkOutNearRoute(car, rig);
  return it->second;
}

}  // namespace

// Separating axis test on two rotated rectangles; headings must be unit vectors. Two boxes with
// halves (1, 2), both heading (0, 1) and 2.3 apart in x, reach 1 + 1, so a margin of 0.5 makes
// them overlap (2.5) and a margin of 0.2 does not (2.2).
bool Overlap(const Footprint& a, const Footprint& b, float margin) {
  const glm::vec2 d = b.center - a.center;
  const glm::vec2 axes[4] = {a.heading, Side(a.heading), b.heading, Side(b.heading)};
  for (const glm::vec2& n : axes) {
    const float ra = a.half.x * std::abs(glm::dot(Side(a.heading), n)) +
                     a.half.y * std::abs(glm::dot(a.heading, n));
    const float rb = b.half.x * std::abs(glm::dot(Side(b.heading), n)) +
                     b.half.y * std::abs(glm::dot(b.heading, n));
    if (std::abs(glm::dot(d, n)) > ra + rb + margin) return false;
  }
  return true;
}

Traffic Traffic::Of(platform::World& world) {
  Traffic t;
  const GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->vehicleParent || !gm->cameraParent) return t;
  auto* rig = gm->vehicleParent->Get<platform::PathFollower>();
  auto* camera = platform::FindActiveCamera(world);
  // Returned before the rig, the camera and the cars are filled in; the methods that place the
  // vehicle or the camera dereference these and need a filled object.
  if (!rig || !camera || rig->length() <= 0.0f) return t;
  t.rig_ = rig;
  t.camera_ = camera;
  t.cameraRig_ = gm->cameraParent;
  if (const Vehicle* v = Vehicle::instance.get()) {
    if (const auto* volume = v->object().Get<platform::Volume>()) {
      const glm::vec3 h = HalfOf(*volume);
      t.vehicleHalf_ = {h.x, h.z};
    }
  }
  for (const auto& o : world.objects()) {
    if (!o || !o->CompareTag("Car")) continue;
    auto* follower = o->Get<platform::PathFollower>();
    const auto* volume = o->Get<platform::Volume>();
    if (!follower || !volume || follower->length() <= 0.0f) continue;
    t.cars_.push_back({follower, volume->center(), HalfOf(*volume), NearRouteOf(*follower, *rig)});
  }
  t.IndexCars();
  return t;
}

// Sum of both half diagonals: at whatever headings, footprints with centres farther apart than
// this do not touch. Halves of 1.5 by 2 on both sides give 2.5 + 2.5 = 5.
float Traffic::ReachOf(const Car& car) const {
  return glm::length(glm::vec2(car.half.x, car.half.z)) + glm::length(vehicleHalf_);
}

size_t Traffic::BucketOf(float along) const {
  const size_t last = bucketStart_.size() - 2;
  // The negated test sends NaN to bucket 0 along with zero and negative distances.
  if (!(along > 0.0f)) return 0;
  // The limit is applied while the value is still a float, since casting one too large for size_t
  // is undefined.
  return std::min(last, static_cast<size_t>(std::min(along / kBucket, static_cast<float>(last))));
}

void Traffic::IndexCars() {
  // Past its last bucket (8,000 km, or a route of no finite length) a route shares that one.
  constexpr float kMostBuckets = 1 << 20;
  const float span = rig_->length() / kBucket;
  const size_t buckets = static_cast<size_t>(span < kMostBuckets ? span : kMostBuckets) + 1;
  bucketStart_.assign(buckets + 2, 0);
  // Each car once per bucket where one of its samples can count (as Coming counts them).
  std::vector<std::pair<uint32_t, uint32_t>> entries;  // bucket, car
  leastReach_ = cars_.empty() ? 0.0f : ReachOf(cars_.front());
  mostReach_ = leastReach_;
  for (size_t c = 0; c < cars_.size(); ++c) {
    const float reach = ReachOf(cars_[c]);
    leastReach_ = std::min(leastReach_, reach);
    mostReach_ = std::max(mostReach_, reach);
    size_t previous = SIZE_MAX;
    for (const glm::vec2 n : cars_[c].nearRoute) {
      if (!std::isfinite(n.x) || n.y > reach) continue;
      const size_t b = BucketOf(n.x);
      if (b != previous) entries.emplace_back(static_cast<uint32_t>(b), static_cast<uint32_t>(c));
      previous = b;
    }
  }
  // Sorting groups the cars by bucket, which the filling below relies on, and brings together the
  // repeats that the check against the previous bucket did not catch.
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  bucketCars_.clear();
  bucketCars_.reserve(entries.size());
  for (const auto& [bucket, car] : entries) {
    ++bucketStart_[bucket + 1];
    bucketCars_.push_back(car);
  }
  // Counts stored one place up become starts by summing. With one entry in bucket 0 and two in
  // bucket 2, {0, 1, 0, 2} turns into {0, 1, 1, 3}, so bucket 1 is empty and bucket 2 covers 1 to
  // 3, end excluded.
  for (size_t b = 1; b < bucketStart_.size(); ++b) bucketStart_[b] += bucketStart_[b - 1];
}

void Traffic::CarsNear(float rigDistance, float seconds, std::vector<size_t>& out) const {
  out.clear();
  const float speed = std::max(0.0f, rig_->speed);
  const float ahead = std::min(rig_->length(), rigDistance + speed * seconds);
  // Where Coming's stretch could be empty, it judges every car without its samples: so do we.
  if (!(ahead + leastReach_ > rigDistance - leastReach_) || !std::isfinite(ahead)) {
    for (size_t c = 0; c < cars_.size(); ++c) out.push_back(c);
    return;
  }
  // The widest reach gives a stretch holding every car's own (rounding is monotonic).
  const size_t first = BucketOf(rigDistance - mostReach_);
  const size_t last = BucketOf(ahead + mostReach_);
  for (uint32_t i = bucketStart_[first]; i < bucketStart_[last + 1]; ++i) {
    out.push_back(bucketCars_[i]);
  }
  // A car whose route runs beside several buckets turns up once for each; the result lists it
  // once, in ascending order.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

glm::mat4 Traffic::CameraAt(float rigDistance) const {
  // The camera as it is framed now (the boom may have risen), carried to that distance.
  const glm::mat4 inRig = glm::inverse(RigidOf(cameraRig_->node())) * RigidOf(camera_->node());
  return PoseOn(*rig_, rigDistance) * inRig;
}

glm::mat4 Traffic::ViewProjectionAt(float rigDistance) const {
  return camera_->ProjectionMatrix(kAspect) * glm::inverse(CameraAt(rigDistance));
}

glm::mat4 Traffic::CarPose(const Car& car, float distance) const {
  return PoseOn(*car.follower, distance);
}

bool Traffic::InView(const Car& car, float distance, const glm::mat4& viewProjection) const {
  const glm::mat4 m = viewProjection * CarPose(car, distance);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner =
        car.centre + car.half * glm::vec3((i & 1) ? 1 : -1, (i & 2) ? 1 : -1, (i & 4) ? 1 : -1);
    const glm::vec4 clip = m * glm::vec4(corner, 1.0f);
    // A corner with w at or below 0 is not in front of the camera, so the comparison below would
    // mean nothing for it. Depth is not compared, so near and far limits play no part.
    if (clip.w <= 0.0f) continue;
    if (std::abs(clip.x) <= clip.w && std::abs(clip.y) <= clip.w) return true;
  }
  return false;
}

Footprint Traffic::VehicleAt(float rigDistance) const {
  return {Flat(rig_->PointAt(rigDistance)), UnitOr(Flat(rig_->DirectionAt(rigDistance))),
          vehicleHalf_};
}

Footprint Traffic::CarAt(const Car& car, float distance) const {
  return {Flat(car.follower->PointAt(distance)),
          UnitOr(Flat(car.follower->DirectionAt(distance))),
          {car.half.x, car.half.z}};
}

bool Traffic::Coming(const Car& car, float rigDistance, const std::function<float(float)>& carAt,
                     float seconds, float window) const {
  const platform::PathFollower& rig = *rig_;
  const float speed = std::max(0.0f, rig.speed);
  const float reach = ReachOf(car);
  const float from = rigDistance - reach;
  const float to = std::min(rig.length(), rigDistance + speed * seconds) + reach;
  // Only where the car's route comes near the road ahead can it meet the vehicle.
  float lo = to, hi = from;
  for (const glm::vec2 n : car.nearRoute) {
    if (n.x < from || n.x > to || n.y > reach) continue;
    lo = std::min(lo, n.x - reach);
    hi = std::max(hi, n.x + reach);
  }
  // lo and hi start crossed, at to and from, so while from is below to they stay crossed unless a
  // sample counts. A sample at 40 with reach 5 marks 35 to 45, cut to the stretch.
  if (lo > hi) return false;
  for (float leave = 0.0f; leave <= window + 1e-4f; leave += kJudgeStep * 2.0f) {
    for (float u = 0.0f; u <= seconds + 1e-4f; u += kJudgeStep) {
      const float d = std::min(rig.length(), rigDistance + speed * u);
      if (d < lo) continue;
      // d does not fall as u grows, so nothing later in this run can come back under hi.
      if (d > hi) break;
      // The car's clock runs ahead by leave: the vehicle is u seconds into its drive while the car
      // is leave + u into its own.
      if (Overlap(VehicleAt(d), CarAt(car, carAt(leave + u)), kMeetGap)) return true;
    }
  }
  return false;
}

int Traffic::SideOf(const Car& car, float distance, float rigDistance) const {
  const glm::mat4 camera = CameraAt(rigDistance);
  // Column 0 of the pose is the camera's right axis and column 3 its position; a car with no
  // sideways offset counts as right.
  const glm::vec3 right = glm::vec3(camera[0]);
  const glm::vec3 to = car.follower->PointAt(distance) - glm::vec3(camera[3]);
  return glm::dot(right, to) >= 0.0f ? 1 : -1;
}

}  // namespace game
