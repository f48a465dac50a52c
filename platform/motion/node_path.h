#pragma once
#include <string_view>

namespace platform {

class Object;

// Looking up a descendant by a path of names relative to an object, "Body/ArmR".
struct NodePathLookup {
  Object* found = nullptr;
  // When not found: the first name that has no match, and the part of the path before it.
  std::string_view missing;
  std::string_view under;
};

// Each name picks the first child of that name. An empty path, or an empty name within it,
// finds nothing.
[[nodiscard]] NodePathLookup FindDescendant(const Object& root, std::string_view path);

}  // namespace platform
