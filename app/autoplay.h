#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/box_grid.h"
#include "app/driver.h"
#include "game/control/traffic.h"
#include "platform/core/lifetime.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/motion/path_follower.h"

namespace courier {

// The built-in driver: it only presses and releases the primary pointer, as a player would.
//
// The rule: drive on while the vehicle, holding on, reaches the next point where it could stop
// clear of every car's route without touching a car on the way; otherwise let go, so that it
// waits before a crossing until the gap is wide enough. Where a stopped vehicle is clear comes
// from the cars' routes, measured once per level; whether the way is free comes from the cars'
// path followers, predicted each frame over the time the vehicle needs to get there.
//
// Ground plan only: footprints are rectangles on the ground plane (the volumes' boxes seen from
// above), which is enough for cars and a vehicle that share the road surface.
class Autoplay final : public Driver {
 public:
  explicit Autoplay(platform::World& world);

  // Decides this frame's pointer. Call at the input stage, before the game reads input.
  void Decide() override;
  // True once the level has a result (its complete or failed panel shows), or when the scene
  // has nothing to drive; the pointer is released from then on.
  [[nodiscard]] bool finished() const override;

  using Footprint = game::Footprint;

 private:
  // A moving (or parked) car: its follower and the place of its volume relative to the node
  // that the follower carries.
  struct Car {
    platform::Ref<platform::PathFollower> follower;  // empty for a parked car
    glm::vec2 half{1.0f};
    glm::vec2 offset{0.0f};     // volume centre in the carried node's frame (x right, y forward)
    float yawOffset = 0.0f;     // volume heading relative to the carried node, radians
    Footprint parked;           // where a car without follower stands
    glm::vec2 boundsMin{0.0f};  // its whole route, grown by its reach
    glm::vec2 boundsMax{0.0f};
  };

  // Rebuilds the picture of a newly loaded level: the vehicle, the cars and where the vehicle
  // can stop. False when the scene has no drivable vehicle.
  bool Analyse();
  [[nodiscard]] bool FindVehicle();  // the rig and the vehicle's volume
  [[nodiscard]] bool FindCars();     // false when a car's route cannot be planned
  // Every place a car can be on its route; sets its bounds, grown by its reach.
  [[nodiscard]] std::vector<Footprint> PlacesOf(Car& car) const;
  [[nodiscard]] Footprint VehicleAt(float distance) const;
  [[nodiscard]] Footprint CarAt(const Car& car, float seconds) const;
  [[nodiscard]] bool SafeStop(float distance) const;
  // The first time in [0, seconds] at which the vehicle, driving from `from` towards `to` and
  // waiting there, touches a car; a negative number when it touches none.
  [[nodiscard]] float FirstContact(float from, float to, float seconds) const;
  [[nodiscard]] bool WantsToDrive();

  platform::World& world_;
  platform::LifeId level_{};  // the GameManager the analysis belongs to
  bool drivable_ = false;
  platform::Ref<platform::PathFollower> rig_;
  glm::vec2 vehicleHalf_{1.3f, 2.8f};
  glm::vec2 vehicleOffset_{0.0f};
  std::vector<Car> cars_;
  float sampleStep_ = 0.5f;         // metres between entries of stopClear_
  std::vector<uint8_t> stopClear_;  // per sample of the vehicle's route: a stop there is clear
  BoxGrid grid_;  // the cars' bounds, so that each look reads only the cars near the vehicle
  // Scratch of FirstContact, kept to avoid allocating.
  mutable std::vector<const Car*> near_;
  mutable std::vector<size_t> nearIndices_;
};

using game::Overlap;

}  // namespace courier
