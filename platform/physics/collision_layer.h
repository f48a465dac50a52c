#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/registry.h"

namespace platform {

// What a volume is, for contact notices (a Volume's `layer`); a Volume's `mask` lists the
// layers it reads. A pair with a trigger is tested only when one side's mask holds the other's
// layer; collisions that push (a dynamic body against a solid) ignore layers. A layer is its
// place in the CollisionLayerSet: `Default` is the only one the engine names.
enum class CollisionLayer : uint8_t { Default = 0 };

// The layer names scenes may use, each mapped to one bit: "default" always, then the names the
// game adds at start, in the order added.
class CollisionLayerSet {
 public:
  // The bits sit above the body flags in a 32-bit filter group.
  static constexpr int kMaxLayers = 16;
  static CollisionLayerSet& Global();
  CollisionLayerSet();
  // False when the name is already there (adding a set twice changes nothing), is empty, or
  // the set holds kMaxLayers names.
  bool Add(std::string name);
  // The layer of that name, or null.
  [[nodiscard]] const CollisionLayer* Find(std::string_view name) const;
  [[nodiscard]] std::vector<CollisionLayer> layers() const;
  // The names as scene fields read them: the members of the "collision layer" enumeration.
  [[nodiscard]] const EnumDef& def() const { return def_; }

 private:
  EnumDef def_;
  std::vector<CollisionLayer> layers_;
};

// Every layer of the global set, the mask of a volume that reads everything.
[[nodiscard]] std::vector<CollisionLayer> AllCollisionLayers();
[[nodiscard]] uint32_t LayerBits(const std::vector<CollisionLayer>& layers);
[[nodiscard]] inline uint32_t LayerBit(CollisionLayer layer) {
  return 1u << static_cast<uint32_t>(layer);
}

template <>
struct EnumTraits<CollisionLayer> {
  // The global set's names.
  static const EnumDef& Def();
};

}  // namespace platform
