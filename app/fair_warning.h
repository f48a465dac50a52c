#pragma once
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace courier {

// How fair the level loaded in a world is to a player who sees only the screen. A car is fair
// when, whenever driving on from the last clear stop before its crossing would meet it, the
// player has been shown it (inside the camera's view, or announced by the edge warning) for at
// least a second before that last moment to let go. Measured from the real camera rig, the
// vehicle's route and the cars' routes, for a player waiting at that stop and for one driving
// up to it; at most kLongest seconds are looked back.
struct CarFairness {
  std::string car;      // the car's path from the scene root
  bool meets = false;   // false: driving on from a clear stop never meets it
  float margin = 0.0f;  // seconds shown before the last moment to let go, the worst case
  float stop = 0.0f;    // that last clear stop, metres along the vehicle's route
};

inline constexpr float kLongest = 3.0f;

// The level's cars, each with its worst margin; call after the level's first frame.
[[nodiscard]] std::vector<CarFairness> MeasureFairness(platform::World& world);

}  // namespace courier
