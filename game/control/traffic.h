#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/lifetime.h"
#include "platform/core/world.h"
#include "platform/media/camera.h"
#include "platform/motion/path_follower.h"

namespace game {

// A rectangle on the ground plane: centre, unit heading of its local +Z, half extents (x across,
// y along the heading).
struct Footprint {
  glm::vec2 center{0.0f};
  glm::vec2 heading{0.0f, 1.0f};
  glm::vec2 half{0.5f};
};

// Whether two ground rectangles overlap once each is grown by `margin` on every side.
[[nodiscard]] bool Overlap(const Footprint& a, const Footprint& b, float margin);

// The level's traffic as the player's screen shows it: the vehicle's route, the camera that
// rides along it, and every car on a path, with what it takes to place each of them at any
// distance along its route and to tell whether the camera shows it there.
class Traffic {
 public:
  // The play area's width over its height: the game keeps 9:16 on every screen.
  static constexpr float kAspect = 540.0f / 960.0f;

  struct Car {
    platform::Ref<platform::PathFollower> follower;
    glm::vec3 centre{0.0f};  // the volume's centre in the car node's space
    glm::vec3 half{1.0f};    // the volume's half extents, scaled
    // Per kSample metres of its route: the nearest distance along the vehicle's route, and how
    // far the car's centre is from that point on the ground.
    std::vector<glm::vec2> nearRoute;
  };
  static constexpr float kSample = 0.25f;
  static constexpr size_t kMostSamples = size_t{1} << 16;  // 16 km of a car's route
  static constexpr float kJudgeStep = 0.05f;  // seconds between the moments a meeting is judged
  static constexpr float kMeetGap = 0.3f;     // metres kept between the vehicle and a car

  // The traffic of the level loaded in `world`; empty (see valid()) without a drivable rig.
  static Traffic Of(platform::World& world);
  [[nodiscard]] bool valid() const { return rig_ && camera_ && cameraRig_; }

  [[nodiscard]] const std::vector<Car>& cars() const { return cars_; }
  [[nodiscard]] const platform::PathFollower& rig() const { return *rig_; }
  [[nodiscard]] glm::vec2 vehicleHalf() const { return vehicleHalf_; }

  // What the camera shows with its rig at `rigDistance` along the route.
  [[nodiscard]] glm::mat4 ViewProjectionAt(float rigDistance) const;
  // The car's world transform at `distance` along its route.
  [[nodiscard]] glm::mat4 CarPose(const Car& car, float distance) const;
  // Whether any corner of the car's box at `distance` lies inside the view.
  [[nodiscard]] bool InView(const Car& car, float distance, const glm::mat4& viewProjection) const;
  // Whether the vehicle, leaving `rigDistance` at full speed at any moment of the next `window`
  // seconds, would meet the car within `seconds` of driving; the car is carAt(s) along its route
  // s seconds from the moment judged.
  [[nodiscard]] bool Coming(const Car& car, float rigDistance,
                            const std::function<float(float)>& carAt, float seconds,
                            float window) const;
  // Into `out`, in order and once each, the indices of the cars Coming can find meeting the
  // vehicle at `rigDistance` over `seconds` of driving: every car whose kept samples come near
  // that stretch of road, found through an index by road position; maybe a few more.
  void CarsNear(float rigDistance, float seconds, std::vector<size_t>& out) const;
  // The vehicle's and a car's ground rectangles at distances along their routes.
  [[nodiscard]] Footprint VehicleAt(float rigDistance) const;
  [[nodiscard]] Footprint CarAt(const Car& car, float distance) const;
  // +1 when the car at `distance` is to the right of the camera at `rigDistance`, else -1.
  [[nodiscard]] int SideOf(const Car& car, float distance, float rigDistance) const;

 private:
  static constexpr float kBucket = 8.0f;  // metres of the vehicle's route per bucket of the index

  [[nodiscard]] glm::mat4 CameraAt(float rigDistance) const;
  // How near a car's centre must come to the vehicle's route for the two to touch.
  [[nodiscard]] float ReachOf(const Car& car) const;
  [[nodiscard]] size_t BucketOf(float along) const;
  void IndexCars();

  platform::Ref<platform::PathFollower> rig_;
  platform::Ref<platform::Camera> camera_;
  platform::Ref<platform::Object> cameraRig_;
  glm::vec2 vehicleHalf_{1.3f, 2.8f};
  std::vector<Car> cars_;
  // Per kBucket of the vehicle's route, the cars with a sample near it there: bucket b holds
  // bucketCars_[bucketStart_[b]] up to bucketCars_[bucketStart_[b + 1]].
  std::vector<uint32_t> bucketStart_;
  std::vector<uint32_t> bucketCars_;
  float leastReach_ = 0.0f;
  float mostReach_ = 0.0f;
};

}  // namespace game
