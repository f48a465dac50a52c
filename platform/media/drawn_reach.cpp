#include "platform/media/drawn_reach.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/object.h"
#include "platform/media/mesh_renderer.h"

namespace platform {

std::optional<float> DrawnReach(const Object& object) {
  float reach = 0.0f;
  for (const auto& c : object.components()) {
    if (!IsExactly<MeshRenderer>(*c)) return std::nullopt;
    const auto* mesh = static_cast<const MeshRenderer*>(c.get());
    // The mesh's corners lie within half its diagonal of its offset, however it is turned.
    reach = std::max(reach, 1.2f * (glm::length(mesh->offset) + 0.5f * glm::length(mesh->size)));
  }
  return reach;
}

}  // namespace platform
