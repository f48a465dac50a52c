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
  for (const Case& c : cases) {
    std::ofstream(file) << c.text;
    EXPECT_EQ(ReadSceneName(file), c.name) << c.text;
  }
  EXPECT_EQ(ReadSceneName(dir.path() / "missing.json"), std::nullopt);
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
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lazy->sceneName(i), parsed->sceneName(i)) << i;
  EXPECT_EQ(lazy->sceneName(0), "Alpha");
  EXPECT_EQ(lazy->sceneName(1), "b");
  EXPECT_EQ(lazy->FindScene("Alpha"), 0);
  EXPECT_EQ(lazy->sceneCount(), 2);
}

}  // namespace
}  // namespace platform
