#pragma once
#include <optional>

namespace platform {

class Object;

// How far the object's drawn parts reach from its origin, in its own units, with the blob
// shadow the draw list may lay under them (a fifth wider); 0 for an object that holds nothing.
// None when it holds anything but MeshRenderers: a component that may read the object's pose
// for something other than drawing it.
[[nodiscard]] std::optional<float> DrawnReach(const Object& object);

}  // namespace platform
