#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/template.h"
#include "platform/scene/build_plan.h"
#include "platform/scene/json_cache.h"
#include "platform/scene/problems.h"

namespace platform {

class TemplateLibrary;

// Builds content into a scratch world with every callback held back, then throws it away: how
// scenes and templates are checked before anything runs.
void CheckBuild(const std::function<void(World&)>& build);

// A template file: one object tree, cloned by replaying the plan of its first build.
class FileTemplate final : public ObjectTemplate {
 public:
  FileTemplate(TemplateLibrary& library, std::string name, std::string file,
               const nlohmann::json& root)
      : library_(library), name_(std::move(name)), file_(std::move(file)), root_(root) {}
  [[nodiscard]] const std::string& name() const override { return name_; }
  [[nodiscard]] const std::string& file() const { return file_; }
  [[nodiscard]] const nlohmann::json& root() const { return root_; }
  Object& Instantiate(World& world) const override;
  // Builds the tree into `world`, adding any fault to `problems` and every object made to
  // `made`, root first; the caller holds a batch open. The first build without errors is kept
  // as a plan, and later builds replay it.
  Object& Build(World& world, Problems& problems, std::vector<Object*>& made) const;
  // The same inside the run of another plan, whose lists its replay shares.
  Object& Build(PlanRun& outer, Problems& problems) const;
  // True while Build runs: a template that reaches itself would nest without end.
  [[nodiscard]] bool building() const { return building_; }
  // Levels of objects in the tree, its root being 1; known once the library has checked it.
  [[nodiscard]] int height() const { return height_; }

 private:
  friend class TemplateLibrary;
  TemplateLibrary& library_;
  std::string name_;
  std::string file_;
  const nlohmann::json& root_;
  mutable bool building_ = false;
  mutable std::unique_ptr<BuildPlan> plan_;
  int height_ = 1;
};

// The templates under content/templates/, by name. Each is loaded and checked once, the first
// time a scene or another template names it.
class TemplateLibrary {
 public:
  TemplateLibrary(std::filesystem::path folder, std::string displayFolder, JsonCache& cache)
      : folder_(std::move(folder)), displayFolder_(std::move(displayFolder)), cache_(cache) {}
  // The template, or null with the reason in `why` (a bad name, no such file). Problems inside
  // the template file itself go to `problems`.
  const FileTemplate* Get(std::string_view name, Problems& problems, std::string& why);
  // A template name is a plain file name: letters, digits, '_' and '-' only, so that no name can
  // reach outside the templates folder.
  [[nodiscard]] static bool IsValidName(std::string_view name);
  // The names of every template file in the folder.
  [[nodiscard]] std::vector<std::string> Names() const;
  // Whether templates replay their plans (the default) or are built from their files each time.
  [[nodiscard]] bool replay() const { return replay_; }
  void SetReplay(bool replay) { replay_ = replay; }

 private:
  std::filesystem::path folder_;
  std::string displayFolder_;
  JsonCache& cache_;
  std::map<std::string, std::unique_ptr<FileTemplate>, std::less<>> templates_;
  std::map<std::string, std::string, std::less<>> missing_;  // name -> reason
  bool replay_ = true;
};

}  // namespace platform
