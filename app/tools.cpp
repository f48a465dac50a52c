/*
 * Carries out two command-line jobs and turns their outcome into an exit code: checking content,
 * and listing, reading or writing store values. Both return 0 on success and 1 when the job fails;
 * the store tool returns 2 for malformed arguments, which it rejects before it opens the store.
 * Results go to stdout and complaints to stderr, so the output can be piped.
 */
#include "app/tools.h"

#include <algorithm>
#include <cstdio>

#include "app/content_loading.h"
#include "app/parse_number.h"
#include "app/quoted_text.h"
#include "platform/core/errors.h"
#include "platform/scene/content.h"
#include "platform/store/sqlite_store.h"

namespace courier {

int RunCheck(const std::filesystem::path& path, bool quiet) {
  platform::Problems problems;
  std::unique_ptr<platform::Content> content;
  if (std::filesystem::is_directory(path)) {
    content = OpenGameContent(path, problems);
  } else if (std::filesystem::is_regular_file(path)) {
    // A scene file in content/scenes/ uses the templates of content/templates/.
    std::filesystem::path templates = path.parent_path() / "templates";
    // A templates folder beside the scene file wins; otherwise the one a level up is used. For
    // content/scenes/x, content/scenes/templates is tried first, then content/templates.
    if (!std::filesystem::is_directory(templates)) {
      templates = path.parent_path().parent_path() / "templates";
    }
    content = OpenGameScenes({path}, templates);
    problems = content->CheckAll();
  } else {
    std::fprintf(stderr, "%s: no such file or folder\n", path.string().c_str());
    return 1;
  }
  for (const platform::Problem& p : problems) std::fprintf(stderr, "%s\n", p.ToString().c_str());
  const auto warnings = std::count_if(problems.begin(), problems.end(),
                                      [](const platform::Problem& p) { return p.warning; });
  // Warnings alone do not fail the check: three problems with two warnings leave one error and
  // return 1, while two warnings by themselves leave none and go on.
  const auto errors = static_cast<long>(problems.size()) - warnings;
  if (errors > 0) {
    std::fprintf(stderr, "%ld problem(s): %ld error(s), %ld warning(s)\n",
                 static_cast<long>(problems.size()), errors, static_cast<long>(warnings));
    return 1;
  }
  // Quiet drops only the closing "ok" line; warnings have been printed by now.
  if (quiet) return 0;
  std::printf("%s: ok, %d numbered scene(s)%s\n", path.string().c_str(), content->sceneCount(),
              warnings ? (", " + std::to_string(warnings) + " warning(s)").c_str() : "");
  return 0;
}

int RunStoreTool(const std::filesystem::path& storeFile, const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fprintf(stderr, "usage: courier store list | get KEY | set KEY VALUE [--store FILE]\n");
    return 2;
  }
  const std::string& verb = args[0];
  // The count includes the verb itself, so "set KEY VALUE" wants 3. An unknown verb gives 0, which
  // is refused below.
  const size_t want = verb == "list" ? 1 : verb == "get" ? 2 : verb == "set" ? 3 : 0;
  if (want == 0 || args.size() != want) {
    std::fprintf(stderr, "usage: courier store list | get KEY | set KEY VALUE [--store FILE]\n");
    return 2;
  }
  // "list" has no key; for the other verbs the count test guarantees that args[1] exists.
  if (verb != "list") {
    if (const std::string why = platform::StoreKeyProblem(args[1]); !why.empty()) {
      std::fprintf(stderr,
                   "courier store %s: %s: %s (keys have 1 to 255 characters, none a control "
                   "character)\n",
                   verb.c_str(), Quoted(args[1]).c_str(), why.c_str());
      return 2;
    }
  }
  int32_t value = 0;
  if (verb == "set") {
    const std::string& text = args[2];
    // The whole text must be the number: "-5" passes, while "12x", "+5", an empty text and
    // 2147483648 (one above the largest int32_t) are refused.
    if (!ParseWhole(text, value)) {
      std::fprintf(stderr, "courier store set: %s is not a 32-bit integer\n", Quoted(text).c_str());
      return 2;
    }
  }
  if (!StoreFileKnown(storeFile)) return 1;
  // Reading never makes, moves or changes a file; only set may start or replace a store.
  platform::OpenStoreResult opened = platform::OpenStore(
      storeFile, {.readOnly = verb != "set", .ownPath = IsDefaultStoreFile(storeFile)});
  // Printed before the null test, since a message may explain a failure or accompany a store that
  // opened.
  if (!opened.message.empty()) std::fprintf(stderr, "%s\n", opened.message.c_str());
  if (!opened.store) return 1;
  try {
    if (verb == "list") {
      for (const auto& [k, v] : opened.store->All()) std::printf("%s %d\n", k.c_str(), v);
    } else if (verb == "get") {
      // Asked first because GetInt's fallback of 0 would look the same as a stored 0.
      if (!opened.store->HasKey(args[1])) {
        std::fprintf(stderr, "courier store get: no key %s\n", Quoted(args[1]).c_str());
        return 1;
      }
      std::printf("%d\n", opened.store->GetInt(args[1], 0));
    } else {
      opened.store->SetInt(args[1], value);
    }
  } catch (const platform::StoreError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace courier
