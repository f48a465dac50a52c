/*
 * Watches a content folder and swaps changed content into the running game. Each look compares a
 * snapshot of the JSON files with the last one, and a difference leads to a reload. Content with
 * errors is dropped; otherwise it replaces the old, which is kept until the requested scene load
 * is no longer pending.
 */
#include "app/hot_reload.h"

#include <cstdio>

#include "app/content_loading.h"
#include "app/quoted_text.h"
#include "platform/core/errors.h"

namespace courier {

// folder_ is declared before files_, so it is set by the time Take reads it.
HotReload::HotReload(Runtime& runtime, std::filesystem::path folder)
    : runtime_(runtime), folder_(std::move(folder)), files_(Take()) {}

HotReload::Snapshot HotReload::Take() const {
  Snapshot files;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(folder_, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->path().extension() != ".json" || !it->is_regular_file(ec)) continue;
    // The size also shows a change that leaves the file's time as it was.
    files[it->path()] = {it->last_write_time(ec), it->file_size(ec)};
  }
  return files;
}

bool HotReload::Poll(double seconds) {
  // Stands before the interval check, so the old content need not wait for the next look.
  if (retired_ && !runtime_.world().sceneLoadPending()) retired_.reset();
  if (seconds < nextLook_) return false;
  nextLook_ = seconds + kPollSeconds;
  Snapshot now = Take();
  if (now == files_) return false;
  files_ = std::move(now);  // a broken state is reported once, not at every look
  return Reload();
}

bool HotReload::Reload() {
  problems_.clear();
  std::unique_ptr<platform::Content> content = OpenGameContent(folder_, problems_);
  // While the game runs, the check's messages are run-time errors of the window.
  ReportProblems(problems_);
  if (platform::HasErrors(problems_)) {
    std::fprintf(stderr, "%s: not reloaded; the running scene goes on\n",
                 platform::DisplayName(folder_).c_str());
    return false;
  }
  platform::World& world = runtime_.world();
  const std::string name = world.activeSceneName();
  const int index = world.activeSceneIndex();
  retired_ = runtime_.ReplaceContent(std::move(content));
  // If the name is refused, the old number is tried: number 1 of 3 scenes stays 1, number 3 of 3
  // falls back to 0.
  if (!world.RequestSceneLoad(name)) world.RequestSceneLoad(index < world.sceneCount() ? index : 0);
  std::fprintf(stderr, "%s: reloaded, scene %s starts again\n",
               platform::DisplayName(folder_).c_str(), Quoted(name).c_str());
  return true;
}

}  // namespace courier
