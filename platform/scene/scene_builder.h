#pragma once
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/world.h"
#include "platform/scene/json_path.h"
#include "platform/scene/problems.h"

namespace platform {

class TemplateLibrary;
struct ClassDef;
struct TypeDesc;

// Builds object trees from scene JSON into a World: first every object and component, then
// every field (references resolve against the finished trees), then each component's own
// checks. Problems are collected, never thrown; the caller discards the objects if any.
class SceneBuilder {
 public:
  // How deep objects may nest, templates' objects included: a root is at level 1.
  static constexpr int kMaxDepth = 64;

  // `document` is the whole file, for the names shown beside the positions of each pointer.
  SceneBuilder(World& world, TemplateLibrary& templates, std::string file, Problems& problems,
               const nlohmann::json* document = nullptr);

  // Builds one object (and its children) from `j`, found at JSON pointer `pointer`.
  Object& BuildObject(const nlohmann::json& j, const JsonPath& pointer, Object* parent);
  // Sets every field of the components built so far and runs their checks.
  void Finish();
  // The root objects built so far, in order.
  [[nodiscard]] const std::vector<Object*>& roots() const { return roots_; }

 private:
  struct Pending {
    Ref<Component> component;
    const ClassDef* cls;
    const nlohmann::json* j;
    std::string pointer;
  };
  void AddComponents(Object& o, const nlohmann::json& list, const JsonPath& pointer);
  void ReadValue(const TypeDesc& type, const nlohmann::json& v, void* dst, const std::string& ptr);
  Object* Resolve(const std::string& ref, const std::string& ptr);
  void Report(const std::string& pointer, std::string message, bool warning = false);
  void Report(const JsonPath& pointer, std::string message, bool warning = false) {
    Report(pointer.str(), std::move(message), warning);
  }
  // A warning when `o` shares its name with a sibling built before it.
  void CheckSiblingName(const Object& o, const Object* parent, const JsonPath& pointer);

  World& world_;
  TemplateLibrary& templates_;
  std::string file_;
  Problems& problems_;
  const nlohmann::json* document_;
  std::vector<Object*> roots_;
  std::vector<Pending> pending_;
};

[[nodiscard]] std::string JsonTypeName(const nlohmann::json& v);
// The keys an object of a scene file may have.
[[nodiscard]] std::span<const char* const> SceneObjectKeys();

}  // namespace platform
