/*
 * Turns one JSON input into a slightly different one. MutateJson parses the bytes, Collect lists
 * pointers to the document's values along with its strings, MutateValue edits one picked value
 * according to its type, and the text is written back over the input. An edit can leave those
 * pointers dangling, so the lists are rebuilt after it. The buffer stays untouched until the final
 * copy, so each fallback to LLVMFuzzerMutate still works on the original bytes.
 */
#include "fuzz/json_mutator.h"

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/classes.h"
#include "platform/core/registry.h"
#include "platform/scene/scene_builder.h"

namespace courier::fuzz {
namespace {

using nlohmann::json;

// Deeper documents are left to byte mutations: writing JSON back recurses.
constexpr size_t kMaxDepth = 200;

// The names a scene file uses: classes, fields, object keys.
const std::vector<std::string>& FormatNames() {
  // Built once, on first use; the classes must be registered before the registry is read.
  static const std::vector<std::string> names = [] {
    RegisterClasses();
    std::vector<std::string> out;
    for (const char* key : platform::SceneObjectKeys()) out.emplace_back(key);
    for (const auto& cls : platform::Registry::Global().classes()) {
      out.push_back(cls->name);
      for (const auto& f : cls->fields) out.push_back(f.name);
      for (const auto& op : cls->ops) out.push_back(op.name);
    }
    return out;
  }();
  return names;
}

// Every value of the document, and its strings with the object names as references, without
// recursion.
bool Collect(json& doc, std::vector<json*>& values, std::vector<std::string>& refs) {
  // The root counts as depth 1, so reaching a value at depth 201 ends the walk with false.
  std::vector<std::pair<json*, size_t>> stack{{&doc, 1}};
  while (!stack.empty()) {
    auto [v, depth] = stack.back();
    stack.pop_back();
    if (depth > kMaxDepth) return false;
    values.push_back(v);
    if (v->is_string()) refs.push_back(v->get<std::string>());
    if (v->is_object()) {
      if (auto n = v->find("name"); n != v->end() && n->is_string()) {
        // An object named "Van" adds "@Van" here, and plain "Van" when the name itself is visited
        // as a string.
        refs.push_back("@" + n->get<std::string>());
      }
    }
    if (v->is_structured()) {
      for (auto& child : *v) stack.emplace_back(&child, depth + 1);
    }
  }
  return true;
}

void MutateValue(json& v, std::mt19937& rng, const std::vector<std::string>& refs,
                 const std::vector<json*>& values) {
  // n must be at least 1, because n - 1 would wrap around at 0.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  if (v.is_number()) {
    const double d = v.get<double>();
    const double choices[] = {0, -d, d * 2, d + 1, d - 1, 1e30, -1e-30, 3, 100000};
    const double c = choices[pick(std::size(choices))];
    if (v.is_number_integer() && pick(2)) {
      // Casting a double beyond the int64_t range is undefined, so 1e30 becomes 0 here; -1e-30
      // truncates to 0 too.
      v = static_cast<int64_t>(c > 9e18 ? 0 : c < -9e18 ? 0 : c);
    } else {
      v = c;
    }
  } else if (v.is_boolean()) {
    v = !v.get<bool>();
  } else if (v.is_string()) {
    // With strings in the document, three picks in four reuse one of them and the fourth takes a
    // format name.
    const std::vector<std::string>& from = !refs.empty() && pick(4) ? refs : FormatNames();
    v = from[pick(from.size())];
  } else if (v.is_array() && !v.empty()) {
    const size_t i = pick(v.size());
    switch (pick(3)) {
      case 0:
        v.erase(i);
        break;
      case 1:
        v.push_back(v[i]);
        break;
      default:
        std::swap(v[i], v[pick(v.size())]);
        break;
    }
  } else if (v.is_object() && !v.empty()) {
    auto it = std::next(v.begin(), static_cast<std::ptrdiff_t>(pick(v.size())));
    if (pick(2)) {
      v.erase(it);
    } else {
      // A value from elsewhere in the document under this key.
      *it = *values[pick(values.size())];
    }
  } else {
    v = values[pick(values.size())]->is_structured() ? json(1) : *values[pick(values.size())];
  }
}

}  // namespace

size_t MutateJson(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  std::mt19937 rng(seed);
  json doc = json::parse(data, data + size, nullptr, /*allow_exceptions=*/false,
                         /*ignore_comments=*/true);
  std::vector<json*> values;
  std::vector<std::string> refs;
  if (doc.is_discarded() || rng() % 8 == 0 || !Collect(doc, values, refs)) {
    return LLVMFuzzerMutate(data, size, maxSize);
  }
  const int edits = rng() % 4 == 0 ? 2 : 1;
  for (int i = 0; i < edits; ++i) {
    // Numbers first: positions, speeds and counts take almost any value and stay checkable.
    json* target = nullptr;
    // Draws up to four times and stops at the first number; the fourth draw stands whatever it is.
    // If a quarter of the values are numbers, about 68% of edits hit one (1 - 0.75^4).
    for (int tries = 0; tries < 4 && (!target || !target->is_number()); ++tries) {
      target = values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng)];
    }
    MutateValue(*target, rng, refs, values);
    values.clear();
    refs.clear();
    if (!Collect(doc, values, refs)) break;
  }
  if (values.empty()) return LLVMFuzzerMutate(data, size, maxSize);
  const std::string text = doc.dump(1);
  if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, text.data(), text.size());
  return text.size();
}

}  // namespace courier::fuzz
