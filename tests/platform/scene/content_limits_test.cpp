/*
 * Checks how content loading answers input beyond its limits: numbers too large to store, objects
 * nested too deep, templates used inside themselves or linked from outside their folder, and files
 * over the size limit. The tests write JSON into a temporary directory, run the content checks
 * over it and compare the path and message of each reported problem. Checked serves the tests of a
 * single scene; the tests of settings open a whole folder with Content::Open instead, as game.json
 * takes part only there.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "platform/scene/content.h"
#include "platform/scene/scene_builder.h"
#include "tests/common/temp_dir.h"

namespace platform {
namespace {

using courier::testing::TempDir;
using courier::testing::WriteBytes;

// A scene file and a templates folder in a fresh directory, checked as the game checks them.
class Checked {
 public:
  Checked() { std::filesystem::create_directories(dir_.path() / "templates"); }
  const std::filesystem::path& dir() const { return dir_.path(); }
  void Template(const std::string& name, const std::string& text) {
    WriteBytes(dir() / "templates" / (name + ".json"), text);
  }
  // Each call writes scene.json and checks it through a new Content, so one Checked can serve
  // several scenes in turn. Templates must be written before the call whose scene uses them.
  Problems Scene(const std::string& text) {
    WriteBytes(dir() / "scene.json", text);
    return Content::FromScenes({dir() / "scene.json"}, dir() / "templates")->CheckAll();
  }

 private:
  TempDir dir_;
};

// Objects nested `levels` deep, the innermost one `inner` (a JSON object's inside).
std::string Nested(int levels, const std::string& inner = R"("name": "Leaf")") {
  // The result is a single object: levels - 1 wrappers around the innermost one, which counts as a
  // level itself. Nested(3) gives L1 holding L2 holding {inner}, and Nested(1) is just {inner}.
  // Passing a "template" key as `inner` places that template at the chosen depth.
  std::string open, close;
  for (int i = 1; i < levels; ++i) {
    open += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    close += "]}";
  }
  return open + "{" + inner + "}" + close;
}

std::string Scene(const std::string& objects) {
  return R"({"name": "S", "objects": [)" + objects + "]}";
}

// A component with a number field.
class LimitsProbe : public Component {
 public:
  float speed = 1;
  static ClassDef Describe() {
    return platform::Describe<LimitsProbe>("LimitsProbe", "A number to overflow.")
        .Field("speed", &LimitsProbe::speed, "Any number.");
  }
};

TEST(ContentLimits, NumbersBeyondRangeAreReportedWhereTheyStand) {
  // The class has to be registered before the scenes are checked, or the last case would report an
  // unknown type instead of its number.
  Registry::Global().Add(LimitsProbe::Describe());
  // Two ranges are at work. 1e400 exceeds even a double, so it is a "number overflow" at the exact
  // element, such as /position/0. 4e38 or -1e300 fits a double but not a float, whose largest
  // value is about 3.4e38, so it is reported at the whole field, such as /position.
  const struct {
    std::string scene;
    std::string path;
    std::string message;
  } cases[] = {
      {"1e400", "", "number overflow"},
      {Scene(R"({"name": "A", "position": [1e400, 0, 0]})"), "/objects/0/position/0",
       "number overflow"},
      {Scene(R"({"name": "A"}, {"name": "B", "position": [0, -1e300, 0]})"), "/objects/1/position",
       "beyond the range of a float"},
      {Scene(R"({"name": "A", "rotation": [0, 0, 4e38]})"), "/objects/0/rotation",
       "beyond the range of a float"},
      {Scene(R"({"name": "A", "scale": 1e39})"), "/objects/0/scale", "beyond the range of a float"},
      {Scene(R"({"name": "A", "components": [{"type": "LimitsProbe", "speed": 1e100}]})"),
       "/objects/0/components/0/speed", "beyond the range of a float"},
  };
  for (const auto& c : cases) {
    Checked checked;
    const Problems problems = checked.Scene(c.scene);
    // An assertion rather than an expectation, because the lines below index problems[0]. It also
    // holds each bad number to one report.
    ASSERT_EQ(problems.size(), 1u) << c.scene;
    // The last ten characters are exactly "scene.json"; the folder before them differs from run to
    // run.
    EXPECT_EQ(problems[0].file.substr(problems[0].file.size() - 10), "scene.json");
    EXPECT_EQ(problems[0].path, c.path) << c.scene;
    EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].message;
  }
}

TEST(ContentLimits, ASettingsNumberBeyondRangeIsReportedWithItsFile) {
  TempDir dir;
  // The overflow is expected at the key even though productName takes text in other tests, so the
  // size of the number is what gets reported.
  WriteBytes(dir.path() / "game.json", R"({"productName": -1e400})");
  WriteBytes(dir.path() / "scenes.json", R"({"scenes": []})");
  Problems problems;
  Content::Open(dir.path(), problems);
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems[0].file.find("game.json"), std::string::npos);
  EXPECT_EQ(problems[0].path, "/productName");
  EXPECT_NE(problems[0].message.find("number overflow"), std::string::npos);
}

TEST(ContentLimits, ObjectsNestAtMostTheLimitDeep) {
  Checked checked;
  EXPECT_TRUE(checked.Scene(Scene(Nested(SceneBuilder::kMaxDepth))).empty());

  // Far deeper than any stack could recurse: refused at the first level too deep, once.
  const Problems problems = checked.Scene(Scene(Nested(10000)));
  ASSERT_EQ(problems.size(), 1u);
  std::string path = "/objects/0";
  // The object at level n has n - 1 "/children/0" parts after "/objects/0". The loop adds
  // kMaxDepth of them, which names the first object past the limit.
  for (int i = 1; i < SceneBuilder::kMaxDepth + 1; ++i) path += "/children/0";
  EXPECT_EQ(problems[0].path, path);
  EXPECT_EQ(problems[0].message, "objects nest more than 64 levels deep");
}

TEST(ContentLimits, TemplatesCountTowardsTheDepthAndMayNotContainThemselves) {
  Checked checked;
  checked.Template("loop", R"({"name": "Loop", "children": [{"template": "loop"}]})");
  checked.Template("tall", Nested(60));
  // The loop is reported with a path that starts at the template's own root, hence no "/objects".
  // In the second case the template stands at level 6 and brings 60 levels, so its objects would
  // reach 5 + 60 = 65.
  const struct {
    std::string scene;
    std::string path;
    std::string message;
  } cases[] = {
      {Scene(R"({"template": "loop"})"), "/children/0/template",
       "the template \"loop\" is used inside itself"},
      {Scene(Nested(6, R"("template": "tall")")),
       "/objects/0/children/0/children/0/children/0/children/0/children/0/template",
       "the template \"tall\" is 60 levels deep: here its objects would nest more than 64"},
  };
  for (const auto& c : cases) {
    const Problems problems = checked.Scene(c.scene);
    ASSERT_EQ(problems.size(), 1u) << c.scene;
    EXPECT_EQ(problems[0].path, c.path);
    EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].message;
  }
  // One level higher the same template just fits: 4 + 60 = 64.
  EXPECT_TRUE(checked.Scene(Scene(Nested(5, R"("template": "tall")"))).empty());
}

TEST(ContentLimits, ATemplateLinkMayNotLeadOutOfTheFolder) {
  Checked checked;
  WriteBytes(checked.dir() / "outside.json", R"({"name": "Outside"})");
  checked.Template("inside", R"({"name": "Inside"})");
  std::filesystem::create_symlink(checked.dir() / "outside.json",
                                  checked.dir() / "templates" / "escape.json");
  // A relative link target is resolved from the folder of the link, so this one leads to
  // templates/inside.json. It shows that a link is accepted as long as its target stays in the
  // folder.
  std::filesystem::create_symlink("inside.json", checked.dir() / "templates" / "alias.json");

  const Problems problems = checked.Scene(Scene(R"({"template": "escape"})"));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].path, "/objects/0/template");
  EXPECT_EQ(problems[0].message,
            "the template \"escape\" is a link to a file outside the templates folder");
  EXPECT_TRUE(checked.Scene(Scene(R"({"template": "alias"})")).empty());
}

TEST(ContentLimits, AnOversizedFileIsRefusedUnread) {
  Checked checked;
  // resize_file needs an existing file, so an empty one is written first and then extended with
  // zero bytes. Those are not valid JSON, so the message about the size shows that the size was
  // judged before the text was parsed.
  WriteBytes(checked.dir() / "scene.json", "");
  std::filesystem::resize_file(checked.dir() / "scene.json", JsonCache::kMaxFileBytes + 1);
  const Problems problems =
      Content::FromScenes({checked.dir() / "scene.json"}, checked.dir() / "templates")->CheckAll();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].message.find("a content file may have 8388608 at most"), std::string::npos)
      << problems[0].message;
}

// "maxFileMiB" in game.json raises (or lowers) the size limit for every later file; a bad value
// is reported against the key and the default stays.
TEST(ContentLimits, TheFileSizeLimitIsAContentSetting) {
  struct Case {
    const char* value;  // nullptr: no key
    bool bigSceneLoads;
    const char* problem;  // "" when the value is good
  };
  // The big scene is one byte over 8 MiB, so 9 is the smallest whole setting that admits it. With
  // 1 the limit is lowered and the other, tiny files still load. The four bad values leave the
  // default in force, so the big scene is refused there as well. `value` is pasted into the JSON
  // as it stands, which makes the last one a string.
  const Case cases[] = {
      {nullptr, false, ""},
      {"9", true, ""},
      {"1", false, ""},
      {"1024", true, ""},
      {"0", false, "expected a whole number of MiB from 1 to 1024"},
      {"1025", false, "expected a whole number of MiB from 1 to 1024"},
      {"8.5", false, "expected a whole number of MiB from 1 to 1024"},
      {R"("9")", false, "expected a whole number of MiB from 1 to 1024"},
  };
  TempDir dir;
  WriteBytes(dir.path() / "scenes.json", R"({"scenes": ["loader.json", "big.json"]})");
  WriteBytes(dir.path() / "loader.json", Scene(""));
  // Valid JSON, padded past the default limit.
  std::string big = R"({"name": "Big", "objects": [{"name": "Far"}]})";
  big.resize(JsonCache::kMaxFileBytes + 1, ' ');
  WriteBytes(dir.path() / "big.json", big);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(no key)");
    // The setting is rewritten and the content opened afresh in each round, so no round inherits
    // the limit of the one before.
    WriteBytes(dir.path() / "game.json",
               c.value ? std::string(R"({"maxFileMiB": )") + c.value + "}" : std::string("{}"));
    Problems problems;
    auto content = Content::Open(dir.path(), problems);
    for (const Problem& p : content->CheckAll()) problems.push_back(p);
    // Both strings stay empty when nothing matches. Appending instead of assigning makes a setting
    // reported twice differ from the expected text.
    std::string setting, size;
    for (const Problem& p : problems) {
      if (p.path == "/maxFileMiB") setting += p.message;
      if (p.message.find("bytes; a content file may have") != std::string::npos) size += p.file;
    }
    EXPECT_EQ(setting, c.problem);
    EXPECT_EQ(size.empty(), c.bigSceneLoads) << size;
    // Only here must the whole list be empty. gtest evaluates the streamed problems[0] only when
    // the expectation fails, which is when there is an element to read.
    if (c.bigSceneLoads) {
      EXPECT_TRUE(problems.empty()) << problems[0].ToString();
    }
  }
}

}  // namespace
}  // namespace platform
