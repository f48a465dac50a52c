/*
 * Opens a small content folder whose scene list has one, two or three entries and checks the error
 * the list's length brings. The folder is written anew for a case: a game file, the scene list
 * under test and three empty scenes.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/content_loading.h"
#include "tests/common/temp_dir.h"

namespace courier {
namespace {

struct ListCase {
  const char* name;
  const char* scenes;
  const char* problem;  // empty when the list is sound
};

class LevelSequence : public ::testing::TestWithParam<ListCase> {};

TEST_P(LevelSequence, NeedsTheLoaderAndTwoLevels) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "scenes");
  std::ofstream(dir.path() / "game.json") << R"({"productName": "Test"})";
  // The case's text is pasted in as a raw JSON array.
  std::ofstream(dir.path() / "scenes.json") << "{\"scenes\": " << GetParam().scenes << "}";
  // All three scene files exist in each case, so a listed scene is never missing and only the
  // length of the list differs.
  for (const char* scene : {"a", "b", "c"}) {
    std::ofstream(dir.path() / "scenes" / (std::string(scene) + ".json"))
        << "{\"name\": \"" << scene << "\", \"objects\": []}";
  }
  platform::Problems problems;
  auto content = OpenGameContent(dir.path(), problems);
  std::string found;
  // Scene files the list leaves out are only warned about; the list's rule is an error.
  for (const auto& p : problems) {
    if (!p.warning) found += p.path + ": " + p.message + "\n";
  }
  const std::string expected = GetParam().problem;
  // Comparing the whole text also fails on an extra error.
  EXPECT_EQ(found, expected.empty() ? "" : expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, LevelSequence,
    ::testing::Values(
        ListCase{
            "loader_only", R"(["scenes/a.json"])",
            "/scenes: the list needs the loader and at least two level scenes, has 1 scene(s)"},
        ListCase{
            "one_level", R"(["scenes/a.json", "scenes/b.json"])",
            "/scenes: the list needs the loader and at least two level scenes, has 2 scene(s)"},
        ListCase{"two_levels", R"(["scenes/a.json", "scenes/b.json", "scenes/c.json"])", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace courier
