#pragma once
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/world.h"
#include "platform/scene/build_plan.h"
#include "platform/scene/json_path.h"
#include "platform/scene/problems.h"

namespace platform {

class FileTemplate;
class TemplateLibrary;
struct ClassDef;
struct TypeDesc;

// Builds object trees from scene JSON into a World: first every object and component, then
// every field (references resolve against the finished trees), then each component's own
// checks. Problems are collected, never thrown; the caller discards the objects if any.
// One path: what it reads becomes a step of a BuildPlan, and the World changes only by
// running those steps (each as soon as it is read, since later references and names are
// looked up in what the earlier ones built), so a later build that replays the plan instead
// of the file runs the very same steps.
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
  // Every object made so far, in the order the plan makes them.
  [[nodiscard]] const std::vector<Object*>& made() const { return made_; }
  // What the build did, to replay it; meaningful only when it reported no error.
  [[nodiscard]] BuildPlan TakePlan() {
    plan_.SetCounts(made_.size(), live_.components.size());
    return std::move(plan_);
  }

 private:
  struct Pending {
    Ref<Component> component;
    int index;  // in the plan's components
    const ClassDef* cls;
    const nlohmann::json* j;
    std::string pointer;
  };
  // An object standing in for one that cannot be built, so that the paths of the objects
  // after it stay as the file numbers them.
  Object& Placeholder(std::string name, Object* parent);
  // The template named by the value `t` of an object's "template" key, or null with why not.
  const FileTemplate* UsableTemplate(const nlohmann::json& t, const Object* parent,
                                     std::string& why);
  // The root of the template's objects built under `parent`, or null (reported).
  Object* FromTemplate(const nlohmann::json& t, const JsonPath& pointer, Object* parent);
  // The object of `j` with its name: `made` (a template's root) renamed, or a new object.
  Object& Named(const nlohmann::json& j, const JsonPath& pointer, Object* made, Object* parent);
  // Position, rotation and scale of the object made `self`-th.
  void Place(const nlohmann::json& j, const JsonPath& pointer, int self);
  void AddComponents(Object& o, const nlohmann::json& list, const JsonPath& pointer);
  // Reads every field of a component into setters, and steps that run them.
  void SetFields(const Pending& p);
  void ReportChecks(const Pending& p);
  // The setter that writes value `v` into a field of `type` (field_values.cpp); null, reported,
  // when `v` cannot be read, or for a null reference (nothing to write). Reading writes nothing.
  BuildPlan::Setter ReadValue(const TypeDesc& type, const nlohmann::json& v,
                              const std::string& ptr);
  BuildPlan::Setter Wrong(const TypeDesc& type, const nlohmann::json& v, const std::string& ptr);
  BuildPlan::Setter ReadNumber(const TypeDesc& type, const nlohmann::json& v,
                               const std::string& ptr);
  BuildPlan::Setter ReadVector(const TypeDesc& type, const nlohmann::json& v,
                               const std::string& ptr);
  BuildPlan::Setter ReadReference(const TypeDesc& type, const nlohmann::json& v,
                                  const std::string& ptr);
  BuildPlan::Setter ReadTemplate(const TypeDesc& type, const nlohmann::json& v,
                                 const std::string& ptr);
  BuildPlan::Setter ReadEnum(const TypeDesc& type, const nlohmann::json& v, const std::string& ptr);
  BuildPlan::Setter ReadRecord(const TypeDesc& type, const nlohmann::json& v,
                               const std::string& ptr);
  BuildPlan::Setter ReadList(const TypeDesc& type, const nlohmann::json& v, const std::string& ptr);
  BuildPlan::Setter ReadCustom(const TypeDesc& type, const nlohmann::json& v,
                               const std::string& ptr);
  // Runs `step` now and keeps it in the plan.
  void Do(BuildPlan::Step step);
  Object& Create(std::string name, Object* parent);
  // The place of `o` among the objects made, or -1 for null; an object the plan did not make
  // leaves the plan unable to replay.
  int IndexOf(const Object* o);
  Object* Resolve(const std::string& ref, const std::string& ptr);
  void Report(const std::string& pointer, std::string message, bool warning = false);
  void Report(const JsonPath& pointer, std::string message, bool warning = false) {
    Report(pointer.str(), std::move(message), warning);
  }
  // A warning when `o` shares its name with a sibling built before it.
  void CheckSiblingName(const Object& o, const Object* parent, const JsonPath& pointer);
  // The names of the children of `parent` (the roots for null) so far, but for `o`.
  std::unordered_set<std::string>& SiblingNames(const Object* parent, const Object* o);

  World& world_;
  TemplateLibrary& templates_;
  std::string file_;
  Problems& problems_;
  const nlohmann::json* document_;
  std::vector<Object*> roots_;
  std::vector<Pending> pending_;
  BuildPlan plan_;
  std::vector<Object*> made_;
  std::vector<Ref<Component>> components_;
  PlanRun live_{world_, made_, components_};
  std::unordered_map<const Object*, int> index_;
  size_t indexed_ = 0;  // made_[0, indexed_) are in index_
  // Filled the first time a parent's names are asked for: a parent made by a template already
  // has children.
  std::unordered_map<const Object*, std::unordered_set<std::string>> siblingNames_;
};

[[nodiscard]] std::string JsonTypeName(const nlohmann::json& v);
// The keys an object of a scene file may have.
[[nodiscard]] std::span<const char* const> SceneObjectKeys();

}  // namespace platform
