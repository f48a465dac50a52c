/*
 * Tests each vehicle stop against the places cars can be, narrowing from grid cells to a car's
 * bounds to single footprints.
 */
#include "app/clear_stops.h"

#include <glm/vector_relational.hpp>

namespace courier {

std::vector<uint8_t> ClearStops(const CarPlaces& cars, const BoxGrid& grid, float reach,
                                float margin, size_t stops,
                                const std::function<game::Footprint(size_t)>& vehicleAt) {
  std::vector<uint8_t> clear(stops, 1);
  std::vector<size_t> near;
  for (size_t i = 0; i < stops; ++i) {
    const game::Footprint v = vehicleAt(i);
    const glm::vec2 lo = v.center - glm::vec2(reach);
    const glm::vec2 hi = v.center + glm::vec2(reach);
    grid.Near(lo, hi, near);
    // The break below leaves only the loop over places; testing clear[i] here also skips the
    // remaining cars.
    for (size_t k = 0; k < near.size() && clear[i]; ++k) {
      const size_t c = near[k];
      // The car's bounds already include the stop margin, so lo and hi grow only by reach.
      if (glm::any(glm::lessThan(hi, cars.mins[c])) ||
          glm::any(glm::greaterThan(lo, cars.maxs[c]))) {
        continue;
      }
      for (const game::Footprint& p : cars.places[c]) {
        if (game::Overlap(v, p, margin)) {
          clear[i] = 0;
          break;
        }
      }
    }
  }
  return clear;
}

}  // namespace courier
