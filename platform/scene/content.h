#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"
#include "platform/scene/json_cache.h"
#include "platform/scene/problems.h"
#include "platform/scene/template_library.h"

namespace platform {

struct GameSettings {
  std::string productName = "Courier";
  // "font": the interface text's font file, given relative to the content folder; empty: the
  // font installed with the game, else the system's.
  std::filesystem::path font;
  // "maxFileMiB": how large a content file (scene, template, scenes.json) may be. Players' content
  // keeps the default; a generated level a thousand times the size of a shipped one needs more.
  // game.json itself is read under the default.
  static constexpr int kMostFileMiB = 1024;
  int maxFileMiB = JsonCache::kMaxFileBytes >> 20;
};

// The game's content: settings (game.json), the scene list (scenes.json: numbered scenes by
// index, index 0 the loader, then menu scenes loaded by name) and the templates. It is the
// World's SceneHost. Scene files are parsed once and kept, and so is the plan of each scene's
// first build without errors: later builds (a retry) replay it without reading the file.
class Content final : public SceneHost {
 public:
  // When the scene files are parsed: all at Open, or each when first built (for content that
  // passed the check unchanged: Open then reads each file and parses only up to its "name"; the
  // later parse reads the text read then, so a file changed since is not seen).
  enum class SceneParsing { AtOpen, WhenBuilt };
  // Reads game.json and scenes.json of a content folder. Problems of those two files go to
  // `problems`; the scenes themselves are checked by CheckAll.
  static std::unique_ptr<Content> Open(const std::filesystem::path& folder, Problems& problems,
                                       SceneParsing parsing = SceneParsing::AtOpen);
  // A content of the given scene files as numbered scenes 0, 1, ... (tests and fixtures), with
  // templates from `templatesFolder`.
  static std::unique_ptr<Content> FromScenes(const std::vector<std::filesystem::path>& files,
                                             const std::filesystem::path& templatesFolder);

  // A check of a built scene that needs more than the engine knows (the game's own rules). It
  // runs for each scene that CheckAll builds without errors, before the scene is thrown away;
  // `document` is the scene file as parsed, for the pointers of what it reports.
  using SceneRule = std::function<void(World& world, const std::string& file,
                                       const nlohmann::json& document, Problems& problems)>;
  void AddRule(SceneRule rule) { rules_.push_back(std::move(rule)); }

  // Checks every scene and every template they use, and the rules of the scene list.
  [[nodiscard]] Problems CheckAll();

  [[nodiscard]] int sceneCount() const override { return static_cast<int>(numbered_); }
  [[nodiscard]] std::string sceneName(int index) const override;
  [[nodiscard]] int FindScene(std::string_view name) const override;
  void Build(World& world, int index) override;

  // Whether scenes and templates built once without errors are built again by replaying
  // what that build did (the default), or from their files every time.
  void SetReplay(bool replay);

  [[nodiscard]] const GameSettings& settings() const { return settings_; }
  [[nodiscard]] TemplateLibrary& templates() { return *templates_; }
  [[nodiscard]] const std::string& sceneFile(int index) const;
  // The scene list's file as messages name it ("content/scenes.json"); empty for FromScenes.
  [[nodiscard]] const std::string& listFile() const { return listFile_; }

 private:
  struct SceneEntry {
    std::filesystem::path file;
    std::string display;
    std::string name;
    std::unique_ptr<BuildPlan> plan;  // once built from the file without errors
  };
  Content(std::filesystem::path folder, std::string display);
  void ReadSettings(const nlohmann::json& game, const std::string& gameFile, Problems& problems);
  // The scene files under `key` of the scene list.
  void ReadList(const nlohmann::json& list, const char* key, Problems& problems);
  // A warning for each scene file in the scenes folder that the scene list leaves out.
  void ReportUnlisted(const std::string& listFile, Problems& problems) const;
  const nlohmann::json* LoadScene(size_t index, Problems& problems);
  // From the file, keeping the plan of a build without errors for Build to replay.
  void BuildScene(World& world, size_t index, Problems& problems);

  std::filesystem::path folder_;
  std::string display_;
  std::string listFile_;
  JsonCache cache_;
  std::unique_ptr<TemplateLibrary> templates_;
  GameSettings settings_;
  std::vector<SceneEntry> scenes_;  // numbered first, then menus
  size_t numbered_ = 0;
  std::vector<SceneRule> rules_;
  bool replay_ = true;
};

// How a file is named in messages: relative to the folder above the content folder, so that
// "content/scenes/level1.json" reads the same on every machine.
[[nodiscard]] std::string DisplayName(const std::filesystem::path& file);

}  // namespace platform
