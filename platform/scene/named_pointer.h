#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {

// A JSON pointer into `root` with, after each list position, the name of the object there (or
// the type of the component, or the template it places): "/objects/11 (Car1)/components/0
// (PathFollower)/speed". Steps the document does not have are copied as they are.
[[nodiscard]] std::string NamedPointer(const nlohmann::json& root, std::string_view pointer);

class Object;

// The pointer of the entry of `document` (a scene file) that builds `object`, found by the names
// on its path; for an object that a template made, the entry of its nearest ancestor that the
// file names. `exact`, when given, says whether the entry is the object's own.
[[nodiscard]] std::string ObjectPointer(const nlohmann::json& document, const Object& object,
                                        bool* exact = nullptr);
// The pointer of the first component of type `type` in the entry at `objectPointer`, or
// `objectPointer` itself when the entry lists none (the component came with a template).
[[nodiscard]] std::string ComponentPointer(const nlohmann::json& document,
                                           const std::string& objectPointer, std::string_view type);

// Whether `document` has a value at `pointer`.
[[nodiscard]] bool HasPointer(const nlohmann::json& document, const std::string& pointer);
// Whether the object entry `entry` lists a component of type `type` of its own.
[[nodiscard]] bool ListsComponent(const nlohmann::json& entry, std::string_view type);

}  // namespace platform
