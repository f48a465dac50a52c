// What the scene format promises level authors: content that `courier check` accepts plays
// without a fault, and content it refuses is refused before the game starts.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/content_loading.h"
#include "app/content_trial.h"
#include "tests/common/run_courier.h"
#include "tests/common/temp_dir.h"

namespace courier::testing {
namespace {

const std::filesystem::path kSource = COURIER_SOURCE_DIR;

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The game's own content with `scene` in place of its first level.
std::filesystem::path ContentWith(const std::filesystem::path& scene, const TempDir& dir) {
  const std::filesystem::path content = dir.path() / "content";
  std::filesystem::copy(kSource / "content", content, std::filesystem::copy_options::recursive);
  std::filesystem::copy_file(scene, content / "scenes" / "level1.json",
                             std::filesystem::copy_options::overwrite_existing);
  return content;
}

TEST(ContentPromise, TheShippedContentPlaysEveryScene) {
  TempDir dir;
  platform::Problems problems;
  auto content = OpenGameContent(kSource / "content", problems);
  const int scenes = content->sceneCount();
  TrialOptions options;
  options.framesPerScene = 1200;
  options.checked = true;
  const TrialResult r = TryContent(std::move(content), problems, dir.path() / "store.db", options);
  for (const auto& p : r.problems) ADD_FAILURE() << p.ToString();
  EXPECT_TRUE(r.played);
  EXPECT_EQ(r.frames, static_cast<uint64_t>(scenes) * 1200);
}

// The shipped scenes, the fuzzers' committed corpus, and the faults the fuzzers found, each
// with the templates it was written for.
TEST(ContentPromise, EachSceneEitherPlaysOrNeverStarts) {
  struct Source {
    std::filesystem::path scenes;
    std::filesystem::path templates;
  };
  const Source sources[] = {
      {kSource / "content/scenes", kSource / "content/templates"},
      {kSource / "fuzz/corpus/scene", kSource / "content/templates"},
      {kSource / "tests/scenes/fuzz", kSource / "tests/scenes/templates"},
  };
  int played = 0, refused = 0;
  for (const Source& source : sources) {
    for (const std::filesystem::path& scene : FilesIn(source.scenes)) {
      SCOPED_TRACE(scene.string());
      TempDir dir;
      TrialOptions options;
      options.framesPerScene = 600;
      const TrialResult r = TryScenes({scene}, source.templates, dir.path() / "store.db", options);
      if (!platform::HasErrors(r.problems)) {
        EXPECT_TRUE(r.played);
        ++played;
        continue;
      }
      ++refused;
      EXPECT_FALSE(r.played);
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "store.db"));
      if (source.templates != kSource / "content/templates") continue;
      // The game itself refuses it before its first frame: no store, no dump, exit status 1.
      const std::filesystem::path content = ContentWith(scene, dir);
      const CourierResult game = RunCourier("--headless --frames 5 --content " + content.string() +
                                            " --store " + (dir.path() / "s.db").string() +
                                            " --dump " + (dir.path() / "d.json").string());
      EXPECT_EQ(game.status, 1) << game.out;
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "s.db"));
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "d.json"));
    }
  }
  EXPECT_GT(played, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace courier::testing
