#pragma once
#include <cstdint>

#include "platform/physics/collision_world.h"

namespace platform::physics {

// Which pairs are worth a narrow-phase test: at least one side moves, and either a trigger
// (contact notices) or a dynamic body (collision response) is involved. A pair with a trigger
// only gives notices, so it is worth testing only when one side reads the other. Bodies of one
// owner never touch; the filter, which sees the objects, leaves those out too.
//
// A broadphase proxy's filter group holds the BodyFlag bits and, above them, its layer bit; its
// mask holds the layers it reads.
constexpr int kLayerShift = 8;

[[nodiscard]] constexpr int FilterGroup(uint32_t flags, uint32_t layer) {
  return static_cast<int>(flags | (layer << kLayerShift));
}

// The rule on two proxies' groups and masks, owners aside.
[[nodiscard]] constexpr bool GroupsPair(int group0, int mask0, int group1, int mask1) {
  const auto g0 = static_cast<uint32_t>(group0);
  const auto g1 = static_cast<uint32_t>(group1);
  const uint32_t both = g0 | g1;
  if (!(both & (kMoves | kDynamic)) || !(both & (kTrigger | kDynamic))) return false;
  if (!(both & kTrigger)) return true;
  return ((g0 >> kLayerShift) & static_cast<uint32_t>(mask1)) ||
         ((g1 >> kLayerShift) & static_cast<uint32_t>(mask0));
}

}  // namespace platform::physics
