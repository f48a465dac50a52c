#pragma once
#include "platform/physics/collision_layer.h"

namespace game {

// The layers the game's volumes are on, after "default": "vehicle", "rider", "car", "parcel",
// "money", "step", "marker", "ground". The rules read contacts between these.
void RegisterCollisionLayers(platform::CollisionLayerSet& set);

}  // namespace game
