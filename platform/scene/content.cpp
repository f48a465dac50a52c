/*
 * Turns a content folder, or a bare list of files, into scene entries and builds worlds from them
 * by index. Open applies the settings first, since they may change the size limit that later loads
 * obey, then reads the scene list and finds each scene's name. BuildScene sends a parsed scene
 * through a SceneBuilder and leaves the resulting plan in the scene's entry; Build replays that
 * plan when it may and otherwise falls back on BuildScene. CheckAll builds through BuildScene too,
 * so a check already leaves plans behind for the game.
 */
#include "platform/scene/content.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/errors.h"
#include "platform/scene/inside_folder.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_name.h"

namespace platform {

using nlohmann::json;

// With /work as the working directory, /work/content/game.json is named content/game.json. A file
// elsewhere would begin with "..", so it keeps its absolute path, as does one for which no
// relative path can be formed. weakly_canonical also takes a path that does not exist, so a
// missing file can still be named.
std::string DisplayName(const std::filesystem::path& file) {
  const std::filesystem::path abs = std::filesystem::weakly_canonical(file);
  const std::filesystem::path base = std::filesystem::current_path();
  std::error_code ec;
  std::filesystem::path rel = std::filesystem::relative(abs, base, ec);
  if (!ec && !rel.empty() && rel.native().rfind("..", 0) != 0) return rel.generic_string();
  return abs.generic_string();
}

Content::Content(std::filesystem::path folder, std::string display)
    : folder_(std::move(folder)), display_(std::move(display)) {
  // cache_ is declared before templates_, so it is ready here and is destroyed after the library
  // that was given it.
  templates_ =
      std::make_unique<TemplateLibrary>(folder_ / "templates", display_ + "/templates", cache_);
}

std::unique_ptr<Content> Content::Open(const std::filesystem::path& folder, Problems& problems,
                                       SceneParsing parsing) {
  std::unique_ptr<Content> c(new Content(folder, DisplayName(folder)));
  const std::string gameFile = c->display_ + "/game.json";
  // A game.json that cannot be read leaves its problem in the list and the defaults in settings_;
  // opening goes on.
  if (const json* game = c->cache_.Load(folder / "game.json", gameFile, problems)) {
    if (!game->is_object()) {
      problems.push_back({gameFile, "", "expected an object of settings"});
    } else {
      c->ReadSettings(*game, gameFile, problems);
    }
  }
  // The folder may be absent. LiesInside is false for a path that does not exist, so existence is
  // tested first to keep a missing folder from being reported as a link.
  if (std::error_code ec; std::filesystem::exists(folder / "templates", ec) &&
                          !LiesInside(folder / "templates", folder)) {
    problems.push_back({c->display_ + "/templates", "",
                        "a link to a folder outside the content folder; the templates must lie "
                        "inside it"});
  }
  c->listFile_ = c->display_ + "/scenes.json";
  const std::string& listFile = c->listFile_;
  const json* list = c->cache_.Load(folder / "scenes.json", listFile, problems);
  // Without a usable list the content is still returned, with no scenes in it; the caller learns
  // of the fault from problems.
  if (!list) return c;
  if (!list->is_object() || !list->contains("scenes")) {
    problems.push_back({listFile, "", "needs \"scenes\": the list of numbered scene files"});
    return c;
  }
  c->ReadList(*list, "scenes", problems);
  // Taken between the two lists, so that it counts the numbered scenes alone: with three scenes
  // and two menus, sceneCount() is 3 and the menus have the indexes 3 and 4.
  c->numbered_ = c->scenes_.size();
  c->ReadList(*list, "menus", problems);
  for (const auto& [key, _] : list->items()) {
    if (key != "scenes" && key != "menus") {
      problems.push_back({listFile, "/" + key, "unknown key \"" + key + "\""});
    }
  }
  for (size_t i = 0; i < c->scenes_.size(); ++i) {
    SceneEntry& s = c->scenes_[i];
    if (parsing == SceneParsing::WhenBuilt) {
      // The text read for the name is kept in the cache, so the later parse uses it in place of
      // the file. When no name can be read this way, the entry stays without one and the file is
      // parsed whole below.
      if (std::optional<SceneNameRead> read = ReadSceneName(s.file, c->cache_.maxFileBytes())) {
        s.name = std::move(read->name);
        c->cache_.Keep(s.file, std::move(read->text));
      }
    }
    if (s.name.empty()) c->LoadScene(i, problems);
  }
  c->ReportUnlisted(listFile, problems);
  std::set<std::string> names;
  for (size_t i = 0; i < c->scenes_.size(); ++i) {
    const auto& s = c->scenes_[i];
    // A scene that could not be loaded has no name and is passed over; of two scenes with one
    // name, the later is reported.
    if (!s.name.empty() && !names.insert(s.name).second) {
      problems.push_back({s.display, "/name", "another scene is named \"" + s.name + "\""});
    }
  }
  return c;
}

void Content::ReadList(const json& list, const char* key, Problems& problems) {
  auto it = list.find(key);
  if (it == list.end()) return;
  if (!it->is_array()) {
    problems.push_back({listFile_, std::string("/") + key, "expected a list of scene files"});
    return;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    const json& e = (*it)[i];
    const std::string ptr = std::string("/") + key + "/" + std::to_string(i);
    if (!e.is_string()) {
      problems.push_back({listFile_, ptr, "expected a scene file name, got " + JsonTypeName(e)});
      continue;
    }
    const std::string rel = e.get<std::string>();
    if (rel.find("..") != std::string::npos || (!rel.empty() && rel[0] == '/')) {
      problems.push_back({listFile_, ptr, "a scene file must lie inside the content folder"});
      continue;
    }
    // A link may not lead out either: what is checked and played is the content folder.
    std::error_code missing;
    // A file that does not exist passes this test and joins the list; its problem comes from the
    // load that fails to open it.
    if (std::filesystem::exists(folder_ / rel, missing) && !LiesInside(folder_ / rel, folder_)) {
      problems.push_back({listFile_, ptr,
                          "\"" + rel +
                              "\" is a link to a file outside the "
                              "content folder; a scene file must lie inside it"});
      continue;
    }
    // The name stays empty until Open or LoadScene fills it in.
    scenes_.push_back({folder_ / rel, display_ + "/" + rel, "", nullptr});
  }
}

void Content::ReadSettings(const json& game, const std::string& gameFile, Problems& problems) {
  if (auto name = game.find("productName"); name != game.end()) {
    if (name->is_string() && !name->get<std::string>().empty()) {
      settings_.productName = name->get<std::string>();
    } else {
      problems.push_back({gameFile, "/productName", "expected a non-empty string"});
    }
  }
  if (auto font = game.find("font"); font != game.end()) {
    const std::string rel = font->is_string() ? font->get<std::string>() : "";
    std::error_code error;
    if (rel.empty()) {
      problems.push_back({gameFile, "/font", "expected the path of a font file"});
    } else if (rel.find("..") != std::string::npos || rel[0] == '/') {
      problems.push_back({gameFile, "/font", "a font file must lie inside the content folder"});
    } else if (!std::filesystem::is_regular_file(folder_ / rel, error)) {
      problems.push_back({gameFile, "/font", "no font file \"" + rel + "\" in the content folder"});
    } else {
      settings_.font = folder_ / rel;
    }
  }
  if (auto limit = game.find("maxFileMiB"); limit != game.end()) {
    // The range is tested on the JSON value, before it is narrowed to int. A limit of 64 becomes
    // 64 << 20 = 67108864 bytes and holds for loads from here on.
    if (limit->is_number_integer() && *limit >= 1 && *limit <= GameSettings::kMostFileMiB) {
      settings_.maxFileMiB = limit->get<int>();
      cache_.SetMaxFileBytes(static_cast<size_t>(settings_.maxFileMiB) << 20);
    } else {
      problems.push_back({gameFile, "/maxFileMiB",
                          "expected a whole number of MiB from 1 to " +
                              std::to_string(GameSettings::kMostFileMiB)});
    }
  }
}

// Each file becomes a numbered scene, and settings_ keeps its defaults, since no game.json is
// read.
std::unique_ptr<Content> Content::FromScenes(const std::vector<std::filesystem::path>& files,
                                             const std::filesystem::path& templatesFolder) {
  std::unique_ptr<Content> c(
      new Content(templatesFolder.parent_path(), DisplayName(templatesFolder.parent_path())));
  // Replaces the library the constructor made, which assumes a folder called templates.
  c->templates_ =
      std::make_unique<TemplateLibrary>(templatesFolder, DisplayName(templatesFolder), c->cache_);
  for (const auto& f : files) c->scenes_.push_back({f, DisplayName(f), "", nullptr});
  c->numbered_ = c->scenes_.size();
  Problems ignored;  // reported by CheckAll
  // A failed load leaves nothing in the cache, so CheckAll reads the file again and meets the
  // fault anew.
  for (size_t i = 0; i < c->scenes_.size(); ++i) c->LoadScene(i, ignored);
  return c;
}

void Content::ReportUnlisted(const std::string& listFile, Problems& problems) const {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // A missing scenes folder sets ec and gives an empty range, so nothing is reported. Subfolders
  // are not entered.
  for (const auto& e : std::filesystem::directory_iterator(folder_ / "scenes", ec)) {
    if (e.path().extension() == ".json") files.push_back(e.path());
  }
  // Directory order is unspecified; sorting keeps the warnings in the same order from run to run.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    const bool listed = std::any_of(scenes_.begin(), scenes_.end(), [&](const SceneEntry& s) {
      // Compares the files themselves, not their spelling, so a listed link to the file counts as
      // listing it.
      return std::filesystem::equivalent(s.file, f, ec);
    });
    if (listed) continue;
    const std::string rel = "scenes/" + f.filename().string();
    problems.push_back({display_ + "/" + rel, "",
                        "not in " + listFile + ", so the game never opens it; add \"" + rel +
                            "\" to \"scenes\" (a numbered level) or \"menus\"",
                        true});
  }
}

// Returns the document owned by cache_, or null with the reason in problems. The first load also
// settles an empty name: the file's "name" if that is a string, else the file name without its
// extension, as level1 for level1.json.
const json* Content::LoadScene(size_t index, Problems& problems) {
  SceneEntry& s = scenes_[index];
  const json* doc = cache_.Load(s.file, s.display, problems);
  if (!doc) return nullptr;
  if (s.name.empty()) {
    s.name = s.file.stem().string();
    if (doc->is_object()) {
      if (auto n = doc->find("name"); n != doc->end() && n->is_string()) {
        s.name = n->get<std::string>();
      }
    }
  }
  return doc;
}

std::string Content::sceneName(int index) const {
  return index >= 0 && static_cast<size_t>(index) < scenes_.size() ? scenes_[index].name : "";
}

// Unlike sceneName, which answers an index out of range with an empty string, this throws
// std::out_of_range; a negative index converts to a huge one and throws too.
const std::string& Content::sceneFile(int index) const {
  return scenes_.at(index).display;
}

// Searches menus as well as numbered scenes, so the index may be sceneCount() or more. The first
// match wins; -1 means none.
int Content::FindScene(std::string_view name) const {
  for (size_t i = 0; i < scenes_.size(); ++i) {
    if (scenes_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// Walks the object and everything below it, parent first. The found list is fresh for each object,
// so a message gets the path of the object it belongs to.
void CheckPlacement(const Object& o, const std::string& file, Problems& problems) {
  std::vector<std::string> found;
  for (const auto& c : o.components()) c->ValidatePlacement(found);
  for (const std::string& f : found) problems.push_back({file, "", "\"" + o.path() + "\": " + f});
  for (const Node* child : o.node().children()) CheckPlacement(child->object(), file, problems);
}

}  // namespace

void Content::BuildScene(World& world, size_t index, Problems& problems) {
  const json* doc = LoadScene(index, problems);
  if (!doc) return;
  const SceneEntry& s = scenes_[index];
  if (!doc->is_object()) {
    problems.push_back({s.display, "", "expected a scene object with \"name\" and \"objects\""});
    return;
  }
  // An unknown key or a wrong name is reported without stopping, so that one build shows the
  // faults of the objects too.
  for (const auto& [key, value] : doc->items()) {
    if (key == "name") {
      if (!value.is_string()) problems.push_back({s.display, "/name", "expected a string"});
    } else if (key != "objects") {
      problems.push_back({s.display, "/" + key, "unknown key \"" + key + "\""});
    }
  }
  auto objects = doc->find("objects");
  if (objects == doc->end() || !objects->is_array()) {
    problems.push_back({s.display, "/objects", "expected the list of the scene's objects"});
    return;
  }
  // Marks where the problems of building begin; those already in the list have no say in whether
  // the plan is kept.
  const size_t known = problems.size();
  SceneBuilder builder(world, *templates_, s.display, problems, doc);
  for (size_t i = 0; i < objects->size(); ++i) {
    builder.BuildObject((*objects)[i], "/objects/" + std::to_string(i), nullptr);
  }
  builder.Finish();
  // Runs before the plan is stored, so that a placement error also keeps the plan out.
  for (const Object* root : builder.roots()) CheckPlacement(*root, s.display, problems);
  BuildPlan plan = builder.TakePlan();
  if (!HasErrors(problems, known) && plan.replayable()) {
    scenes_[index].plan = std::make_unique<BuildPlan>(std::move(plan));
  }
}

// Plans already stored stay when replay is turned off, and Build uses them again once it is on.
void Content::SetReplay(bool replay) {
  replay_ = replay;
  templates_->SetReplay(replay);
}

void Content::Build(World& world, int index) {
  assert(index >= 0 && static_cast<size_t>(index) < scenes_.size());
  if (const BuildPlan* plan = scenes_[static_cast<size_t>(index)].plan.get(); plan && replay_) {
    // Each replay starts with empty lists and both offsets at 0, so object(i) in a step is
    // made[i].
    std::vector<Object*> made;
    std::vector<Ref<Component>> components;
    PlanRun run{world, made, components};
    plan->Reserve(run);
    plan->Run(run);
    return;
  }
  Problems problems;
  // Also stores the plan if the build succeeds, so the next Build of this scene can replay it.
  BuildScene(world, static_cast<size_t>(index), problems);
  // Content is checked before the game starts; reaching this is a programming error.
  // Warnings were shown by the check and stand again at every build; only errors count here.
  for (const Problem& p : problems) {
    // Reported one by one before the assert, which builds with NDEBUG leave out.
    if (!p.warning) ReportError(p.ToString());
  }
  assert(!HasErrors(problems) && "a checked scene failed to build");
}

Problems Content::CheckAll() {
  Problems problems;
  for (size_t i = 0; i < scenes_.size(); ++i) {
    CheckBuild([&](World& w) {
      // Each scene has its own list, so an error in one does not keep the rules from running on
      // the next.
      Problems found;
      BuildScene(w, i, found);
      // Rules see only scenes built without errors. The document comes from the cache, as
      // BuildScene has just loaded it.
      const json* doc = rules_.empty() || HasErrors(found) ? nullptr : LoadScene(i, found);
      for (const SceneRule& rule : rules_) {
        if (doc) rule(w, scenes_[i].display, *doc, found);
      }
      for (Problem& p : found) problems.push_back(std::move(p));
    });
  }
  return problems;
}

}  // namespace platform
