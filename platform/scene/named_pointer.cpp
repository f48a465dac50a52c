/*
 * Relates JSON pointers to the places they name in a scene document. NamedPointer walks a pointer
 * down the document and adds labels, while ObjectPointer starts from a live object, climbs to its
 * topmost ancestor and matches names downwards. ComponentPointer extends an object's pointer by a
 * position in its component list. The document and the objects are only read.
 */
#include "platform/scene/named_pointer.h"

#include <charconv>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/object.h"

namespace platform {
namespace {

// Undoes pointer escapes in a single pass, so "~01" becomes "~1" and is not unescaped again to
// "/".
std::string Unescape(std::string_view token) {
  std::string out;
  for (size_t i = 0; i < token.size(); ++i) {
    if (token[i] == '~' && i + 1 < token.size() && (token[i + 1] == '0' || token[i + 1] == '1')) {
      out += token[i + 1] == '0' ? '~' : '/';
      ++i;
    } else {
      out += token[i];
    }
  }
  return out;
}

// The first of the three keys that holds a string gives the label, so a component entry without a
// name shows its type.
std::string LabelOf(const nlohmann::json& entry) {
  if (!entry.is_object()) return "";
  for (const char* key : {"name", "type", "template"}) {
    if (auto it = entry.find(key); it != entry.end() && it->is_string()) {
      return " (" + it->get<std::string>() + ")";
    }
  }
  return "";
}

}  // namespace

std::string NamedPointer(const nlohmann::json& root, std::string_view pointer) {
  std::string out;
  const nlohmann::json* at = &root;
  size_t start = 0;
  // For "/objects/3" the first round takes "objects" and the second "3"; `at` follows in the
  // document, or is null once a step is not found, and the remaining steps are then copied without
  // labels.
  while (start < pointer.size() && pointer[start] == '/') {
    const size_t end = std::min(pointer.find('/', start + 1), pointer.size());
    const std::string_view token = pointer.substr(start + 1, end - start - 1);
    out += "/";
    out += token;
    if (at && at->is_array()) {
      size_t index = 0;
      const auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), index);
      // The whole token must be a number within the list: "3x" matches nothing.
      at = ec == std::errc() && p == token.data() + token.size() && index < at->size()
               ? &(*at)[index]
               : nullptr;
      if (at) out += LabelOf(*at);
    } else if (at && at->is_object()) {
      auto it = at->find(Unescape(token));
      at = it != at->end() ? &*it : nullptr;
    } else {
      at = nullptr;
    }
    start = end;
  }
  return out;
}

std::string ObjectPointer(const nlohmann::json& document, const Object& object, bool* exact) {
  std::vector<const Object*> chain;
  // Inserting at the front puts the topmost ancestor first, the order in which the document nests.
  for (const Node* n = &object.node(); n; n = n->parent())
    chain.insert(chain.begin(), &n->object());
  std::string pointer;
  const nlohmann::json* list =
      document.is_object() && document.contains("objects") ? &document["objects"] : nullptr;
  const char* key = "/objects/";
  size_t matched = 0;
  for (const Object* o : chain) {
    if (!list || !list->is_array()) break;
    const nlohmann::json* found = nullptr;
    for (size_t i = 0; i < list->size() && !found; ++i) {
      const nlohmann::json& e = (*list)[i];
      if (e.is_object() && e.value("name", std::string()) == o->name()) {
        found = &e;
        pointer += key + std::to_string(i);
      }
    }
    // The pointer keeps the levels matched so far. For a "Wheel" that a template made under the
    // file's third object, it stays "/objects/2" with one of two levels matched, so `exact` is
    // false.
    if (!found) break;
    ++matched;
    list = found->contains("children") ? &(*found)["children"] : nullptr;
    key = "/children/";
  }
  if (exact) *exact = matched == chain.size();
  return pointer;
}

namespace {

// The position of the first component of `type` in an object entry's list, or -1.
int ComponentIndex(const nlohmann::json& entry, std::string_view type) {
  if (!entry.is_object() || !entry.contains("components")) return -1;
  const nlohmann::json& list = entry["components"];
  for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
    if (list[i].is_object() && list[i].value("type", std::string()) == type) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

std::string ComponentPointer(const nlohmann::json& document, const std::string& objectPointer,
                             std::string_view type) {
  // The lookup on the next line needs a pointer that exists in the const document.
  if (!HasPointer(document, objectPointer)) return objectPointer;
  const int index = ComponentIndex(document[nlohmann::json::json_pointer(objectPointer)], type);
  return index < 0 ? objectPointer : objectPointer + "/components/" + std::to_string(index);
}

bool HasPointer(const nlohmann::json& document, const std::string& pointer) {
  return document.contains(nlohmann::json::json_pointer(pointer));
}

bool ListsComponent(const nlohmann::json& entry, std::string_view type) {
  return ComponentIndex(entry, type) >= 0;
}

}  // namespace platform
