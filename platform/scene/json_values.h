#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/core/registry.h"

namespace platform {

// Small readers of scene JSON shared by the object and the field readers of the scene builder.

inline constexpr const char* kBeyondFloat = "a number beyond the range of a float (about 3.4e38)";

// A number too large for a float, or a list holding one: converting it would be undefined.
[[nodiscard]] bool BeyondFloat(const nlohmann::json& v);
// Reads [x, y, z] into `out`; false (with the components before the fault read) otherwise.
bool ReadVec3(const nlohmann::json& v, glm::vec3& out);
// A key as one segment of a JSON pointer ("~" and "/" escaped).
[[nodiscard]] std::string EscapePointer(const std::string& key);
[[nodiscard]] std::vector<std::string> FieldNames(const std::vector<FieldDef>& fields);

}  // namespace platform
