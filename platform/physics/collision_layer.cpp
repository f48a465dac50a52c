/*
 * Keeps names and layers in step: a layer's value is both its index in `layers_` and the number
 * its name maps to in `def_`. Names are only ever appended, so existing values stay put.
 */
#include "platform/physics/collision_layer.h"

namespace platform {

CollisionLayerSet& CollisionLayerSet::Global() {
  static CollisionLayerSet set;
  return set;
}

CollisionLayerSet::CollisionLayerSet() {
  def_.name = "collision layer";
  // Must come first, to take index 0, the value of CollisionLayer::Default.
  Add("default");
}

bool CollisionLayerSet::Add(std::string name) {
  if (name.empty() || Find(name) || layers_.size() >= kMaxLayers) return false;
  const auto layer = static_cast<CollisionLayer>(layers_.size());
  layers_.push_back(layer);
  def_.members.emplace_back(std::move(name), static_cast<int32_t>(layer));
  return true;
}

const CollisionLayer* CollisionLayerSet::Find(std::string_view name) const {
  const int32_t* value = def_.ValueOf(name);
  // Points into `layers_`, so a later Add may invalidate it.
  return value ? &layers_[static_cast<size_t>(*value)] : nullptr;
}

std::vector<CollisionLayer> CollisionLayerSet::layers() const {
  return layers_;
}

const EnumDef& EnumTraits<CollisionLayer>::Def() {
  return CollisionLayerSet::Global().def();
}

std::vector<CollisionLayer> AllCollisionLayers() {
  return CollisionLayerSet::Global().layers();
}

uint32_t LayerBits(const std::vector<CollisionLayer>& layers) {
  uint32_t bits = 0;
  // Duplicates change nothing; layers 0 and 2 give 5, an empty list 0.
  for (const CollisionLayer l : layers) bits |= LayerBit(l);
  return bits;
}

}  // namespace platform
