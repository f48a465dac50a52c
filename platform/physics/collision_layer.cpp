#include "platform/physics/collision_layer.h"

namespace platform {

const EnumDef& EnumTraits<CollisionLayer>::Def() {
  static const EnumDef def{"collision layer",
                           {{"default", static_cast<int32_t>(CollisionLayer::Default)},
                            {"vehicle", static_cast<int32_t>(CollisionLayer::Vehicle)},
                            {"rider", static_cast<int32_t>(CollisionLayer::Rider)},
                            {"car", static_cast<int32_t>(CollisionLayer::Car)},
                            {"parcel", static_cast<int32_t>(CollisionLayer::Parcel)},
                            {"money", static_cast<int32_t>(CollisionLayer::Money)},
                            {"step", static_cast<int32_t>(CollisionLayer::Step)},
                            {"marker", static_cast<int32_t>(CollisionLayer::Marker)},
                            {"ground", static_cast<int32_t>(CollisionLayer::Ground)}}};
  return def;
}

std::vector<CollisionLayer> AllCollisionLayers() {
  std::vector<CollisionLayer> all;
  for (int i = 0; i < kCollisionLayerCount; ++i) all.push_back(static_cast<CollisionLayer>(i));
  return all;
}

uint32_t LayerBits(const std::vector<CollisionLayer>& layers) {
  uint32_t bits = 0;
  for (const CollisionLayer l : layers) bits |= LayerBit(l);
  return bits;
}

}  // namespace platform
