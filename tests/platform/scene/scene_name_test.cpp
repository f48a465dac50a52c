/*
 * Checks how a scene gets its name without a full parse. The first test writes one text after
 * another to level3.json and compares the name and text that ReadSceneName returns. The second
 * opens the same folder twice, parsing scenes at once and when built, and expects the same names
 * and problems from both.
 */
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/scene/content.h"
#include "platform/scene/scene_name.h"
#include "tests/common/temp_dir.h"

namespace platform {
namespace {

TEST(SceneName, IsReadFromTheTopLevelNameOrElseTheFileStem) {
  struct Case {
    const char* text;
    std::optional<std::string> name;
  };
  // Only a string under the outermost object's "name" counts, wherever it stands; names of nested
  // objects, a number or a list at the top give the stem "level3". Broken text matters when it
  // comes before the name: "Kept" is read although the array stays open, but "[}" ahead of "X"
  // gives no result.
  const Case cases[] = {
      {R"({"name": "Shop", "objects": []})", "Shop"},
      {R"({"objects": [{"name": "Sun"}], "name": "Late"})", "Late"},
      {R"({"objects": [{"name": "Sun", "children": [{"name": "Ray"}]}]})", "level3"},
      {R"({"name": 7, "objects": []})", "level3"},
      {R"({"name": {"name": "Inner"}})", "level3"},
      {R"([{"name": "InAList"}])", "level3"},
      {R"({"name": "Kept", "objects": [)", "Kept"},  // the rest is the full parse's to judge
      {R"({"objects": [}, "name": "X"})", std::nullopt},
      {"", std::nullopt},
  };
  const courier::testing::TempDir dir;
  const std::filesystem::path file = dir.path() / "level3.json";
  auto nameOf = [](const std::filesystem::path& f, size_t maxBytes) -> std::optional<std::string> {
    std::optional<SceneNameRead> read = ReadSceneName(f, maxBytes);
    if (read) return read->name;
    return std::nullopt;
  };
  for (const Case& c : cases) {
    std::ofstream(file) << c.text;
    EXPECT_EQ(nameOf(file, 1000), c.name) << c.text;
    // A successful read also hands back the whole file text; a failed one is replaced by an empty
    // SceneNameRead.
    EXPECT_EQ(ReadSceneName(file, 1000).value_or(SceneNameRead{}).text,
              c.name ? std::string(c.text) : "");
  }
  EXPECT_EQ(nameOf(file, 4), std::nullopt) << "longer than allowed";
  EXPECT_EQ(nameOf(dir.path() / "missing.json", 1000), std::nullopt);
  EXPECT_EQ(nameOf(dir.path(), 1000), std::nullopt) << "a folder";
}

// Content opened with its scenes parsed when built names and finds them as one parsed at once,
// and reads a scene the name reader cannot through the full parse, with its problem.
TEST(SceneName, ContentParsedWhenBuiltNamesItsScenesAsContentParsedAtOpen) {
  const courier::testing::TempDir folder;
  const std::filesystem::path& dir = folder.path();
  std::filesystem::create_directories(dir / "scenes");
  const std::pair<const char*, const char*> files[] = {
      {"game.json", R"({"productName": "Test"})"},
      {"scenes.json",
       R"({"scenes": ["scenes/a.json", "scenes/b.json"], "menus": ["scenes/m.json"]})"},
      {"scenes/a.json", R"({"name": "Alpha", "objects": []})"},
      {"scenes/b.json", R"({"objects": []})"},
      {"scenes/m.json", R"({"objects": [}, "name": "Menu"})"},
  };
  for (const auto& [file, text] : files) std::ofstream(dir / file) << text;
  Problems atOpen, whenBuilt;
  auto parsed = Content::Open(dir, atOpen);
  auto lazy = Content::Open(dir, whenBuilt, Content::SceneParsing::WhenBuilt);
  ASSERT_EQ(atOpen.size(), 1u);
  ASSERT_EQ(whenBuilt.size(), 1u);
  EXPECT_EQ(whenBuilt[0].ToString(), atOpen[0].ToString());
  // Index 2 is the menu, whose broken file is the one problem in each list. It has a name here but
  // is left out of sceneCount, which is 2.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lazy->sceneName(i), parsed->sceneName(i)) << i;
  EXPECT_EQ(lazy->sceneName(0), "Alpha");
  EXPECT_EQ(lazy->sceneName(1), "b");
  EXPECT_EQ(lazy->FindScene("Alpha"), 0);
  EXPECT_EQ(lazy->sceneCount(), 2);
  // Built later, a scene is the file as Open read it, as it is for content parsed at Open.
  std::ofstream(dir / "scenes/b.json") << R"({"objects": [)";
  // Reading b.json again now would find an array that is not closed and add a problem for that
  // file.
  const Problems lazyCheck = lazy->CheckAll();
  EXPECT_EQ(lazyCheck.size(), parsed->CheckAll().size());
  for (const Problem& p : lazyCheck) {
    EXPECT_EQ(p.file.find("b.json"), std::string::npos) << p.ToString();
  }
}

}  // namespace
}  // namespace platform
