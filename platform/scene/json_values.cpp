/*
 * Converts scene JSON into values a float can hold and keys into pointer segments, leaving the
 * report of a bad value to the caller.
 */
#include "platform/scene/json_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace platform {

using nlohmann::json;

// Looks one level into a list and tests only floating-point numbers: 1e39 and [0, 1e39] are
// beyond.
bool BeyondFloat(const json& v) {
  auto beyond = [](const json& n) {
    return n.is_number_float() && std::abs(n.get<double>()) > std::numeric_limits<float>::max();
  };
  return v.is_array() ? std::any_of(v.begin(), v.end(), beyond) : beyond(v);
}

bool ReadVec3(const json& v, glm::vec3& out) {
  if (!v.is_array() || v.size() != 3 || BeyondFloat(v)) return false;
  for (int i = 0; i < 3; ++i) {
    if (!v[static_cast<size_t>(i)].is_number()) return false;
    out[i] = v[static_cast<size_t>(i)].get<float>();
  }
  return true;
}

// A single pass, so that an added "~" is not escaped again: "a/b~c" becomes "a~1b~0c".
std::string EscapePointer(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::string> FieldNames(const std::vector<FieldDef>& fields) {
  std::vector<std::string> names;
  for (const FieldDef& f : fields) names.push_back(f.name);
  return names;
}

}  // namespace platform
