/*
 * Picks who drives: the seeded player model, or the built-in Autoplay, which takes no seed.
 */
#include "app/driver.h"

#include "app/autoplay.h"
#include "app/player_model.h"

namespace courier {

std::unique_ptr<Driver> MakeDriver(platform::World& world, bool player, uint64_t seed) {
  if (player) return std::make_unique<PlayerModel>(world, seed);
  return std::make_unique<Autoplay>(world);
}

}  // namespace courier
