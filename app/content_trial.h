#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/input_script.h"
#include "platform/scene/content.h"

namespace courier {

struct TrialOptions {
  int framesPerScene = 240;
  // The numbered scenes to play in turn; empty for every one.
  std::vector<int> scenes;
  // Plays this script instead of the built-in driver; its times count from the first frame.
  std::optional<InputScript> script;
  // The content was checked already (once for many trials).
  bool checked = false;
};

struct TrialResult {
  platform::Problems problems;  // the check's, or why the game could not start
  bool played = false;          // the check accepted the content and the game ran
  uint64_t frames = 0;
};

// Checks content as the game does and, only when the check accepts it, plays the scenes for a
// while on a fresh store at `storeFile`, with the built-in driver or a script at the wheel. The
// common ground of the fuzzers and of the tests that checked content plays without a crash.
[[nodiscard]] TrialResult TryContent(std::unique_ptr<platform::Content> content,
                                     platform::Problems problems,
                                     const std::filesystem::path& storeFile, TrialOptions options);

// The same for loose scene files (numbered 0, 1, ...) with the templates of `templates`.
[[nodiscard]] TrialResult TryScenes(const std::vector<std::filesystem::path>& scenes,
                                    const std::filesystem::path& templates,
                                    const std::filesystem::path& storeFile, TrialOptions options);

}  // namespace courier
