#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "app/box_grid.h"
#include "game/control/traffic.h"

namespace courier {

// Every place each car can be on its route, and per car the bounds of those places' centres
// grown by the car's reach and the stop margin (what the grid indexes).
struct CarPlaces {
  std::vector<std::vector<game::Footprint>> places;
  std::vector<glm::vec2> mins;
  std::vector<glm::vec2> maxs;
};

// For each of `stops` places of the vehicle (vehicleAt(i), within `reach` of its centre), 1
// when it keeps `margin` from every place of every car, else 0. Reads only the cars that
// `grid`, built from the cars' bounds, finds near each stop.
[[nodiscard]] std::vector<uint8_t> ClearStops(
    const CarPlaces& cars, const BoxGrid& grid, float reach, float margin, size_t stops,
    const std::function<game::Footprint(size_t)>& vehicleAt);

}  // namespace courier
