/*
 * Finds the default content folder and store file, opens game content with its checks, and turns a
 * scene argument into an index. OpenCheckedContent opens a folder without the full check when the
 * build or a recorded pass covers it, else goes through OpenGameContent and records a pass. Either
 * way it reports the problems, and an error yields null.
 */
#include "app/content_loading.h"

#include <algorithm>
#include <optional>

#include "app/check_record.h"
#include "app/classes.h"
#include "app/install_layout.h"
#include "app/parse_number.h"
#include "app/quoted_text.h"
#include "app/user_folders.h"
#include "game/flow/level_rules.h"
#include "game/flow/level_sequence_rule.h"
#include "platform/core/errors.h"

namespace courier {

std::filesystem::path DefaultContentFolder() {
  const std::filesystem::path installed = InstalledDataFolder(RunningExecutable());
  if (!installed.empty()) return installed / "content";
  return std::filesystem::path(COURIER_SOURCE_DIR) / "content";
}

std::filesystem::path DefaultStoreFile() {
  return StoreFileIn(DefaultUserFolders());
}

bool StoreFileKnown(const std::filesystem::path& store) {
  if (!store.empty()) return true;
  platform::ReportError("store: no folder for the store (use --store FILE): " +
                        DefaultUserFolders().problem);
  return false;
}

bool IsDefaultStoreFile(const std::filesystem::path& file) {
  if (file.empty()) return false;
  const auto normal = [](const std::filesystem::path& p) {
    // Works on the spelling alone: /a/b/../store.db equals /a/store.db, and symbolic links are not
    // followed.
    return std::filesystem::absolute(p).lexically_normal();
  };
  return normal(file) == normal(DefaultStoreFile());
}

std::unique_ptr<platform::Content> OpenGameContent(const std::filesystem::path& folder,
                                                   platform::Problems& problems) {
  RegisterClasses();
  std::unique_ptr<platform::Content> content = platform::Content::Open(folder, problems);
  // The level sequence is judged only if no problem names the list file, so a list that was not
  // read properly brings no follow-on reports.
  const bool listRead = std::none_of(problems.begin(), problems.end(),
                                     [&](const auto& p) { return p.file == content->listFile(); });
  if (listRead) game::CheckLevelSequence(*content, problems);
  // Must come before CheckAll for the check to cover these rules. Errors so far, including those
  // the caller passed in, skip that full check.
  game::AddLevelRules(*content);
  if (!platform::HasErrors(problems)) {
    for (platform::Problem& p : content->CheckAll()) problems.push_back(std::move(p));
  }
  return content;
}

std::unique_ptr<platform::Content> OpenGameScenes(const std::vector<std::filesystem::path>& scenes,
                                                  const std::filesystem::path& templates) {
  RegisterClasses();
  std::unique_ptr<platform::Content> content = platform::Content::FromScenes(scenes, templates);
  game::AddLevelRules(*content);
  return content;
}

namespace {

// The page's content, checked by the build that packaged it, cannot change after.
bool CheckedWhenBuilt(const std::filesystem::path& folder) {
#ifdef COURIER_CONTENT_CHECKED_WHEN_BUILT
  // Only the folder is normalised, so the built-in path must already be in normal form to match; a
  // folder that does not match takes the ordinary route.
  return folder.lexically_normal() == std::filesystem::path(COURIER_CONTENT_CHECKED_WHEN_BUILT);
#else
  (void)folder;
  return false;
#endif
}

}  // namespace

std::unique_ptr<platform::Content> OpenCheckedContent(const std::filesystem::path& folder) {
  platform::Problems problems;
  const bool checkedWhenBuilt = CheckedWhenBuilt(folder);
  // Taken before the content is read: if a file is edited during the check, the pass is recorded
  // under the old fingerprint and does not cover the edit.
  const std::string fingerprint = checkedWhenBuilt ? std::string() : ContentFingerprint(folder);
  // An empty list means a pass without warnings; nullopt means there is no recorded pass to use.
  const std::optional<std::vector<std::string>> recorded =
      checkedWhenBuilt ? std::nullopt : PassedBefore(folder, fingerprint);
  std::unique_ptr<platform::Content> content;
  if (checkedWhenBuilt || recorded) {
    content = platform::Content::Open(folder, problems, platform::Content::SceneParsing::WhenBuilt);
    // The check's warnings again, as the check said them; opening finds some of them itself.
    const std::vector<std::string> none;
    const std::vector<std::string>& warnings = recorded ? *recorded : none;
    for (const std::string& w : warnings) platform::ReportError(w);
    // Warnings just repeated are dropped by their text, or ReportProblems below would print them
    // twice. New ones stay.
    std::erase_if(problems, [&](const platform::Problem& p) {
      return std::find(warnings.begin(), warnings.end(), p.ToString()) != warnings.end();
    });
  } else {
    content = OpenGameContent(folder, problems);
    if (!platform::HasErrors(problems)) {
      std::vector<std::string> warnings;
      for (const platform::Problem& p : problems) warnings.push_back(p.ToString());
      RecordPass(folder, fingerprint, warnings);
    }
  }
  ReportProblems(problems);
  if (platform::HasErrors(problems)) return nullptr;
  return content;
}

void ReportProblems(const platform::Problems& problems, size_t most) {
  for (size_t i = 0; i < problems.size() && i < most; ++i) {
    platform::ReportError(problems[i].ToString());
  }
  // With 25 problems and a limit of 20, the last line says "and 5 more".
  if (problems.size() > most) {
    platform::ReportErrorF("and %zu more (courier check lists every one)", problems.size() - most);
  }
}

int ResolveScene(const platform::Content& content, const std::string& scene) {
  int index = -1;
  // A number is tried first and does not fall back to a name: in a list of five scenes, 7 is
  // reported and gives -1.
  if (ParseWhole(scene, index)) {
    if (index >= 0 && index < content.sceneCount()) return index;
    platform::ReportErrorF("--scene %s: the scene list has scenes 0 to %d", Quoted(scene).c_str(),
                           content.sceneCount() - 1);
    return -1;
  }
  index = content.FindScene(scene);
  if (index < 0) platform::ReportErrorF("--scene %s: no scene of that name", Quoted(scene).c_str());
  return index;
}

}  // namespace courier
