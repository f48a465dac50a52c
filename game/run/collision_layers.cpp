/*
 * Adds the game's collision layer names to the set, in the order listed.
 */
#include "game/run/collision_layers.h"

namespace game {

void RegisterCollisionLayers(platform::CollisionLayerSet& set) {
  for (const char* name :
       {"vehicle", "rider", "car", "parcel", "money", "step", "marker", "ground"}) {
    set.Add(name);
  }
}

}  // namespace game
