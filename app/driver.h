#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/world.h"

namespace courier {

// Something at the wheel in place of the player: it presses and releases the primary pointer
// at the input stage of every frame.
class Driver {
 public:
  virtual ~Driver() = default;
  // Decides this frame's pointer. Call at the input stage, before the game reads input.
  virtual void Decide() = 0;
  // True once the level has a result, or when the scene has nothing to drive.
  [[nodiscard]] virtual bool finished() const = 0;
};

// The built-in driver, or with `player` the player model seeded with `seed`.
[[nodiscard]] std::unique_ptr<Driver> MakeDriver(platform::World& world, bool player,
                                                 uint64_t seed);

}  // namespace courier
