#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include "app/runtime.h"
#include "platform/scene/problems.h"

namespace courier {

// Reloads a running game's content when one of its files changes: the content is opened and
// checked again, and the current scene is built anew from it (by name, else by number). A
// broken change is reported with check's messages on stderr, and the scene that runs goes on
// with the content it had.
class HotReload {
 public:
  // Looks at the files at most this often, so that a saved file shows within a second.
  static constexpr double kPollSeconds = 0.25;

  HotReload(Runtime& runtime, std::filesystem::path folder);

  // Call once a frame with a clock in seconds (any origin, never going back). True when this
  // call asked for the current scene to load from new content; it takes effect at the start of
  // the next frame.
  bool Poll(double seconds);
  // What the latest look at changed files found (empty when it reloaded cleanly).
  [[nodiscard]] const platform::Problems& problems() const { return problems_; }

 private:
  // Every JSON file of the content folder with its time of change and size.
  using Snapshot =
      std::map<std::filesystem::path, std::pair<std::filesystem::file_time_type, std::uintmax_t>>;
  [[nodiscard]] Snapshot Take() const;
  bool Reload();

  Runtime& runtime_;
  std::filesystem::path folder_;
  Snapshot files_;
  double nextLook_ = 0.0;
  platform::Problems problems_;
  // The content the running scene was built from: its objects may use its templates until the
  // reloaded scene replaces them.
  std::unique_ptr<platform::Content> retired_;
};

}  // namespace courier
