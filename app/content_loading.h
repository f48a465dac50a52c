#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/content.h"

namespace courier {

// The default of --content: the installed game's content folder, else the source tree's (a
// build that was not installed).
[[nodiscard]] std::filesystem::path DefaultContentFolder();
// The player's store file: store.db in the data folder of DefaultUserFolders; empty when that
// folder cannot be had.
[[nodiscard]] std::filesystem::path DefaultStoreFile();
// False, with the reason and what to set reported, when `store` is empty: no default store could
// be had and none was named.
[[nodiscard]] bool StoreFileKnown(const std::filesystem::path& store);
// Whether file is DefaultStoreFile(), where the game keeps nothing but its store: a damaged file
// there is set aside even when it does not look like a store.
[[nodiscard]] bool IsDefaultStoreFile(const std::filesystem::path& file);

// Opens a content folder of the game and checks it: the engine's checks of every scene and
// template, and the game's rules on the scene list and on each level. Ready to play when
// `problems` holds no error (warnings may be intended).
[[nodiscard]] std::unique_ptr<platform::Content> OpenGameContent(
    const std::filesystem::path& folder, platform::Problems& problems);

// Loose scene files as the numbered scenes 0, 1, ... with the templates of `templates`, under
// the game's rules on each level as OpenGameContent sets them; not checked yet (CheckAll).
[[nodiscard]] std::unique_ptr<platform::Content> OpenGameScenes(
    const std::vector<std::filesystem::path>& scenes, const std::filesystem::path& templates);

// Opens and checks a content folder, reporting every problem (platform::ReportError). Null when
// there was an error: a broken scene never half-runs (warnings are only reported). A folder that
// passed before, with every file as it was then and the same program, is not checked again
// (app/check_record.h), nor is the one a build checked when it packaged it with the program.
[[nodiscard]] std::unique_ptr<platform::Content> OpenCheckedContent(
    const std::filesystem::path& folder);

// Reports a check's problems as the running game does: the first `most`, then how many more
// ("courier check" lists every one), so that a folder gone missing under a running game says so
// in a screenful rather than thousands of lines.
void ReportProblems(const platform::Problems& problems, size_t most = 20);

// Resolves --scene: a number in the scene list or the name of any scene; -1, reported, when it
// names none.
[[nodiscard]] int ResolveScene(const platform::Content& content, const std::string& scene);

}  // namespace courier
