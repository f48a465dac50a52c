#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/registry.h"

namespace platform {

// What a volume is, for contact notices (a Volume's `layer`); a Volume's `mask` lists the
// layers it reads. A pair with a trigger is tested only when one side's mask holds the other's
// layer; collisions that push (a dynamic body against a solid) ignore layers.
enum class CollisionLayer : uint8_t {
  Default,
  Vehicle,
  Rider,
  Car,
  Parcel,
  Money,
  Step,
  Marker,
  Ground,
};
inline constexpr int kCollisionLayerCount = 9;

// Every layer, the mask of a volume that reads everything.
[[nodiscard]] std::vector<CollisionLayer> AllCollisionLayers();
[[nodiscard]] uint32_t LayerBits(const std::vector<CollisionLayer>& layers);
[[nodiscard]] inline uint32_t LayerBit(CollisionLayer layer) {
  return 1u << static_cast<uint32_t>(layer);
}

template <>
struct EnumTraits<CollisionLayer> {
  // "default", "vehicle", "rider", "car", "parcel", "money", "step", "marker", "ground"
  static const EnumDef& Def();
};

}  // namespace platform
