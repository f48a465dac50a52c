#include "platform/scene/template_library.h"
#include "platform/scene/inside_folder.h"

#include <algorithm>
#include <cassert>

#include <nlohmann/json.hpp>

#include "platform/core/errors.h"
#include "platform/core/world.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/suggest.h"

namespace platform {

namespace {

int HeightOf(const Object& o) {
  int below = 0;
  for (const Node* c : o.node().children()) below = std::max(below, HeightOf(c->object()));
  return below + 1;
}

}  // namespace

Object& FileTemplate::Build(World& world, Problems& problems, std::vector<Object*>& made) const {
  if (plan_ && library_.replay()) {
    std::vector<Ref<Component>> components;
    PlanRun run{world, made, components, made.size(), 0};
    return Build(run, problems);
  }
  building_ = true;
  const size_t known = problems.size();
  SceneBuilder builder(world, library_, file_, problems, &root_);
  Object& root = builder.BuildObject(root_, "", nullptr);
  builder.Finish();
  building_ = false;
  made.insert(made.end(), builder.made().begin(), builder.made().end());
  BuildPlan plan = builder.TakePlan();
  if (!HasErrors(problems, known) && plan.replayable()) {
    plan_ = std::make_unique<BuildPlan>(std::move(plan));
  }
  return root;
}

Object& FileTemplate::Build(PlanRun& outer, Problems& problems) const {
  if (!plan_ || !library_.replay()) return Build(outer.world, problems, outer.objects);
  // The plan names objects and components by their place among its own.
  PlanRun run{outer.world, outer.objects, outer.components, outer.objects.size(),
              outer.components.size()};
  plan_->Reserve(run);
  plan_->Run(run);
  outer.components.resize(run.firstComponent);
  return *outer.objects[run.firstObject];
}

Object& FileTemplate::Instantiate(World& world) const {
  Problems problems;
  std::vector<Object*> made;
  world.BeginBatch();
  Object& root = Build(world, problems, made);
  world.EndBatch();
  // Templates were checked when the content loaded; a problem here is a programming error.
  // Warnings were shown by the check and stand again at every build; only errors count here.
  for (const Problem& p : problems) {
    if (!p.warning) ReportError(p.ToString());
  }
  assert(!HasErrors(problems) && "a checked template failed to build");
  return root;
}

void CheckBuild(const std::function<void(World&)>& build) {
  World scratch;
  // The batch stays open while the objects exist, so no created callback runs: a check must
  // not register instances or touch the store.
  scratch.BeginBatch();
  build(scratch);
  for (Object* root : scratch.roots()) scratch.Destroy(*root);
  scratch.EndBatch();
}

std::vector<std::string> TemplateLibrary::Names() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) {
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  }
  return names;
}

bool TemplateLibrary::IsValidName(std::string_view name) {
  if (name.empty() || name.size() > 100) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

const FileTemplate* TemplateLibrary::Get(std::string_view name, Problems& problems,
                                         std::string& why) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
  if (auto it = missing_.find(name); it != missing_.end()) {
    why = it->second;
    return nullptr;
  }
  const std::string key(name);
  if (!IsValidName(name)) {
    why = "\"" + key + "\" is not a template name (letters, digits, '_' and '-' only)";
    missing_.emplace(key, why);
    return nullptr;
  }
  const std::filesystem::path file = folder_ / (key + ".json");
  const std::string display = displayFolder_ + "/" + key + ".json";
  if (!std::filesystem::is_regular_file(file)) {
    why = "no template named \"" + key + "\"" + Suggest(key, Names());
    missing_.emplace(key, why);
    return nullptr;
  }
  if (!LiesInside(file, folder_)) {
    why = "the template \"" + key + "\" is a link to a file outside the templates folder";
    missing_.emplace(key, why);
    return nullptr;
  }
  const nlohmann::json* doc = cache_.Load(file, display, problems);
  if (!doc) {
    why = "the template \"" + key + "\" cannot be read";
    missing_.emplace(key, why);
    return nullptr;
  }
  auto tmpl = std::make_unique<FileTemplate>(*this, key, display, *doc);
  FileTemplate* result = tmpl.get();
  templates_.emplace(key, std::move(tmpl));
  // Checked once by building it into a scratch world; a template that names itself finds
  // itself registered and building, and is refused there.
  CheckBuild([&](World& w) {
    std::vector<Object*> made;
    result->height_ = HeightOf(result->Build(w, problems, made));
  });
  return result;
}

}  // namespace platform
