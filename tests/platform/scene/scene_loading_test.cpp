/*
 * Follows scene files from JSON to live objects, and checks the reports given when the files are
 * wrong. Probe has a field for each kind of value under test, and the enum and record traits above
 * it describe its nested types to the loader. The fixture scenes good.json and broken.json cover
 * the building of objects and the wording of problems, while the folder tests write their own
 * content and open it with Content::Open. Open and CheckAll can both report problems, so several
 * tests gather the results of the two before counting. Probe::created is shared by the tests and
 * is set to zero before each count.
 */
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "platform/core/registry.h"
#include "platform/scene/content.h"
#include "platform/scene/scene_link.h"
#include "tests/common/temp_dir.h"

namespace platform {

// This type and StepSpec stand outside the anonymous namespace with their traits, because a
// specialisation of a template from platform cannot be declared inside it.
enum class Mode { Slow, Fast };
template <>
struct EnumTraits<Mode> {
  static const EnumDef& Def() {
    // The numbers must match the enumerators: Slow is 0 and Fast is 1. The names are what a scene
    // file writes, and they appear in this order in the message about an unknown mode.
    static const EnumDef def{"Mode", {{"slow", 0}, {"fast", 1}}};
    return def;
  }
};

struct StepSpec {
  float height = 0;
  std::string name;
};
template <>
struct RecordTraits<StepSpec> {
  static const RecordDef& Def() {
    // Built once on first use and then shared by reference. "Step" is the name that messages show,
    // as in `unknown field "depth" of Step`, not the C++ name StepSpec.
    static const RecordDef def = RecordBuilder<StepSpec>("Step")
                                     .Field("height", &StepSpec::height, "Height of the step.")
                                     .Field("name", &StepSpec::name, "Name of the step.");
    return def;
  }
};

namespace {

// A behaviour with a field of every kind the scene files can set.
class Probe : public Behaviour {
 public:
  int32_t count = 0;
  float speed = 1;
  std::string label;
  glm::vec3 offset{0};
  Ref<Object> anchor;
  Ref<Probe> peer;
  Ref<Object> self;
  std::vector<TemplateRef> crates;
  Mode mode = Mode::Slow;
  std::vector<StepSpec> steps;
  // Counts OnCreated calls over all Probes in the process. Tests share it, so a test must reset it
  // right before the part it measures.
  static int created;
  void OnCreated() override { ++created; }
  // A problem starts with the field name and a colon. The report test expects it as
  // ".../components/0/count: must be 0 or more", in the same form as the problems of the loader
  // itself.
  void Validate(std::vector<std::string>& problems) const override {
    if (count < 0) problems.push_back("count: must be 0 or more");
  }
  static ClassDef Describe() {
    // A field takes part in loading under the name given here. "SceneTestProbe" is the type that
    // scene files write, and the report test repeats these names in its expected messages, so
    // renaming one means changing both.
    return platform::Describe<Probe>("SceneTestProbe", "A field of every kind.")
        .Field("count", &Probe::count, "A count.")
        .Field("speed", &Probe::speed, "A speed.")
        .Field("label", &Probe::label, "A label.")
        .Field("offset", &Probe::offset, "A offset.")
        .Field("anchor", &Probe::anchor, "A anchor.")
        .Field("peer", &Probe::peer, "A peer.")
        .Field("self", &Probe::self, "A self.")
        .Field("crates", &Probe::crates, "A crates.")
        .Field("mode", &Probe::mode, "A mode.")
        .Field("steps", &Probe::steps, "A steps.");
  }
};
int Probe::created = 0;

std::filesystem::path Fixture(const std::string& name) {
  return std::filesystem::path(COURIER_SOURCE_DIR) / "tests/scenes/scene" / name;
}

std::unique_ptr<Content> Open(const std::string& scene) {
  // Both fixture scenes use the same templates folder. scene_broken_crate is therefore present for
  // good.json too, whose check must still find no problem.
  return Content::FromScenes({Fixture(scene)}, Fixture("templates"));
}

TEST(SceneLoading, BuildsObjectsFieldsReferencesAndTemplates) {
  Registry::Global().Add(Probe::Describe());
  auto content = Open("good.json");
  ASSERT_EQ(content->CheckAll().size(), 0u);
  World world;
  // The world gets a plain pointer. `content` is declared before `world`, so it is destroyed after
  // it and stays valid for the world's whole life.
  world.SetSceneHost(content.get());
  Probe::created = 0;
  world.LoadSceneNow(0);
  // The third Probe comes from a template, and the template's own object is not counted. "Other"
  // is counted although it is inactive and its Probe is disabled.
  EXPECT_EQ(Probe::created, 3) << "truck, other and the placed crate, each once";

  Object* truck = world.FindByPath("Level/Truck");
  ASSERT_NE(truck, nullptr);
  EXPECT_EQ(truck->tag(), "Vehicle");
  const Probe& p = *truck->Get<Probe>();
  EXPECT_EQ(p.count, 7);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_EQ(p.label, "hello");
  EXPECT_EQ(p.offset, glm::vec3(0, 1, 0));
  EXPECT_EQ(p.anchor.get(), world.FindByPath("Level/Anchor"));
  // A Ref to a component is resolved to the Probe on the named object, while `anchor` and `self`
  // point at objects.
  EXPECT_EQ(p.peer.get(), world.FindByPath("Other")->Get<Probe>());
  EXPECT_EQ(p.self.get(), truck);
  ASSERT_EQ(p.crates.size(), 2u);
  EXPECT_EQ(p.crates[0].target->name(), "scene_crate");
  EXPECT_EQ(p.mode, Mode::Fast);
  ASSERT_EQ(p.steps.size(), 2u);
  EXPECT_FLOAT_EQ(p.steps[0].height, 1.5f);
  EXPECT_EQ(p.steps[0].name, "low");

  Object* other = world.FindByPath("Other");
  EXPECT_FALSE(other->activeSelf());
  EXPECT_FALSE(other->Get<Probe>()->enabled());
  Object* crate = world.FindByPath("PlacedCrate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->tag(), "Box");
  EXPECT_EQ(crate->node().position(), glm::vec3(5, 0, 0));
  EXPECT_NE(world.FindByPath("PlacedCrate/Lid"), nullptr);
  // The reference must lead to the placed crate, not to the template it was cloned from; otherwise
  // every clone would act on the same object.
  EXPECT_EQ(crate->Get<Probe>()->self.get(), crate) << "template references stay inside the clone";

  Object& clone = world.Instantiate(p.crates[0], {0, 0, 9}, glm::quat(1, 0, 0, 0));
  // The 3 comes from the template, unlike the truck's 7. Creating the clone runs OnCreated once
  // more, taking the count from 3 to 4.
  EXPECT_EQ(clone.Get<Probe>()->count, 3);
  EXPECT_EQ(Probe::created, 4);
}

TEST(SceneLoading, ReportsEveryProblemWithFileAndPath) {
  // Registered here as well, since a test filter can run this test without the one above.
  Registry::Global().Add(Probe::Describe());
  auto content = Open("broken.json");
  World world;
  Probe::created = 0;
  const Problems problems = content->CheckAll();
  // Nothing has been loaded into a world, so any count above zero would mean that the check itself
  // had created a Probe.
  EXPECT_EQ(Probe::created, 0) << "checking runs no behaviour";

  std::vector<std::string> found;
  for (const Problem& p : problems) {
    // Only the file name is kept, as the folder depends on where the sources lie.
    const std::string file = std::filesystem::path(p.file).filename().string();
    found.push_back(file + " " + p.path + ": " + p.message);
  }
  const std::string c = "broken.json /objects/0/components/0/";
  // Taken from the registry rather than written out, because the classes registered depend on the
  // tests that ran earlier in the same process. The names are sorted and joined with ", " and no
  // leading comma, to match the message exactly.
  std::string known;  // every registered class, as an unknown type lists them
  std::vector<std::string> types;
  for (const auto& cls : Registry::Global().classes()) types.push_back(cls->name);
  std::sort(types.begin(), types.end());
  for (const std::string& t : types) known += (known.empty() ? "" : ", ") + t;
  // Each entry is "file path: message". A mistake inside a template is reported in the template's
  // file, with a path from its own root. The two large integers probe the edges:
  // 9223372036854775808 is one more than a signed 64-bit integer holds, and -2147483649 is one
  // less than the smallest 32-bit one.
  const std::vector<std::string> expected = {
      "broken.json /objects/0/colour: unknown key \"colour\"; known: active, children, "
      "components, name, position, rotation, scale, tag, template",
      c + "count: expected integer, got a number",
      c + "speed: expected number, got a string",
      c + "anchor: no object named \"Nowhere\"",
      c + "crates/1: no template named \"money_gold\"; known: scene_broken_crate, scene_crate",
      c + "crates/2: \"../../etc/passwd\" is not a template name (letters, digits, '_' and '-' "
          "only)",
      c + "mode: no Mode named \"warp\"; known: slow, fast",
      c + "steps/0/depth: unknown field \"depth\" of Step; known: height, name",
      c + "peer: \"Plain\" has no SceneTestProbe",
      c + "wheels: unknown field \"wheels\" of SceneTestProbe; known: anchor, count, crates, "
          "enabled, label, mode, offset, peer, self, speed, steps",
      "broken.json /objects/0/components/1/type: unknown type \"Hovercraft\"; known: " + known,
      "broken.json /objects/0/children/1: another object under \"Truck\" is named \"Dup\"; a "
      "path or \"@Dup\" reaches only the first",
      "broken.json /objects/1/position: expected a vector [x, y, z]",
      "broken.json /objects/2/components/0/anchor: \"Dup\" names 2 objects; give its path",
      "broken.json /objects/2/components/0/self: \"Truck\" has no child named \"Wheel\"",
      "broken.json /objects/2/components/0/count: must be 0 or more",
      "scene_broken_crate.json /components/0/count: expected integer, got a string",
      "broken.json /objects/4/components/0/count: the integer 9223372036854775808 does not fit "
      "in 32 bits",
      "broken.json /objects/5/components/0/count: the integer -2147483649 does not fit in 32 "
      "bits",
  };
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  // The order of the reports is left open, but nothing else is. Sorted vectors keep duplicates, so
  // a problem that is missing, extra or reported twice fails the comparison.
  EXPECT_EQ(sorted(found), sorted(expected));
}

TEST(SceneLoading, ContentFolderReadsItsSettingsAndReportsABrokenScene) {
  const courier::testing::TempDir folder;
  const std::filesystem::path& dir = folder.path();
  std::filesystem::create_directories(dir / "scenes");
  auto write = [&](const std::string& rel, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // content is opened. A stream does not create folders, so "scenes" has to exist first.
    std::ofstream(dir / rel) << text;
  };
  write("game.json", R"({"productName": "Test"})");
  write("scenes.json", R"({"scenes": ["scenes/a.json", "scenes/b.json"]})");
  write("scenes/a.json", R"({"name": "A", "objects": []})");
  // The text stops inside the objects array. The error is expected from Open alone, without
  // CheckAll, and the broken scene still counts among the two.
  write("scenes/b.json", R"({"name": "B", "objects": [)");
  Problems problems;
  auto content = Content::Open(dir, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].ToString().find("scenes/b.json: not valid JSON"), std::string::npos)
      << problems[0].ToString();
  EXPECT_EQ(content->settings().productName, "Test");
  EXPECT_EQ(content->sceneCount(), 2);
}

TEST(SceneLoading, AFolderInTheSceneListIsReportedAsAFolder) {
  const courier::testing::TempDir dir;
  // Creates c.json itself as a directory, so the listed path exists but cannot be read as a file.
  std::filesystem::create_directories(dir.path() / "scenes" / "c.json");
  std::ofstream(dir.path() / "game.json") << R"({"productName": "Test"})";
  std::ofstream(dir.path() / "scenes.json")
      << R"({"scenes": ["scenes/a.json", "scenes/b.json", "scenes/c.json"]})";
  std::ofstream(dir.path() / "scenes" / "a.json") << R"({"name": "A", "objects": []})";
  std::ofstream(dir.path() / "scenes" / "b.json") << R"({"name": "B", "objects": []})";
  Problems problems;
  auto content = Content::Open(dir.path(), problems);
  // The problem may come from either stage. CheckAll runs only when Open found nothing, so a
  // folder reported by both would not be counted twice.
  if (problems.empty()) problems = content->CheckAll();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(std::filesystem::path(problems[0].file).filename(), "c.json");
  EXPECT_EQ(problems[0].message, "is a folder, not a JSON file");
}

// "font" in game.json names a font file inside the content folder; anything else is reported
// against the key, and the game keeps its default font.
TEST(SceneLoading, GameSettingsFontMustBeAFileInsideTheContentFolder) {
  struct Case {
    const char* value;
    const char* font;     // the resolved file, relative to the content folder; "" for none
    const char* problem;  // "" when the value is good
  };
  // `value` is pasted into game.json as raw JSON, so the quotes in the raw strings are part of it
  // and 12 becomes a number. A null pointer leaves the key out. The absolute path must be refused
  // for its place, whether or not such a file exists.
  const Case cases[] = {
      {nullptr, "", ""},
      {R"("fonts/Body.ttf")", "fonts/Body.ttf", ""},
      {R"("fonts/Missing.ttf")", "", R"(no font file "fonts/Missing.ttf" in the content folder)"},
      {R"("../outside.ttf")", "", "a font file must lie inside the content folder"},
      {R"("/usr/share/fonts/x.ttf")", "", "a font file must lie inside the content folder"},
      {R"("")", "", "expected the path of a font file"},
      {"12", "", "expected the path of a font file"},
  };
  courier::testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "content/fonts");
  std::ofstream(dir.path() / "content/fonts/Body.ttf") << "not parsed when the content opens";
  // This file exists, so "../outside.ttf" can only be refused for lying outside the content
  // folder, not for being missing.
  std::ofstream(dir.path() / "outside.ttf") << "";
  std::ofstream(dir.path() / "content/scenes.json") << R"({"scenes": []})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(no font key)");
    std::ofstream(dir.path() / "content/game.json", std::ios::trunc)
        << (c.value ? std::string(R"({"font": )") + c.value + "}" : std::string("{}"));
    Problems problems;
    auto content = Content::Open(dir.path() / "content", problems);
    // An empty `font` means that no font is set, and the setting must then be an empty path. A
    // good value must come back joined to the content folder, not as written in the file.
    const std::filesystem::path expected =
        *c.font ? dir.path() / "content" / c.font : std::filesystem::path();
    EXPECT_EQ(content->settings().font, expected);
    if (!*c.problem) {
      EXPECT_TRUE(problems.empty()) << problems[0].ToString();
      continue;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].path, "/font");
    EXPECT_NE(problems[0].ToString().find(std::string("content/game.json: /font: ") + c.problem),
              std::string::npos)
        << problems[0].ToString();
  }
}

TEST(SceneLink, OpeningAnUnknownSceneIsReportedWithTheObjectAndLoadsNothing) {
  World world;
  Object& header = world.CreateObject("Header");
  SceneLink& link = world.CreateObject("Shop", &header).Add<SceneLink>();
  link.scene = "Nowhere";
  // Capturing has to begin before Open is called, so that the error line ends up in `errors`.
  const ErrorCapture errors;
  link.Open();
  EXPECT_FALSE(world.sceneLoadPending());
  // The line starts with the object's full path, parent first, so that a reader can tell which
  // link is at fault.
  EXPECT_EQ(errors.lines(), std::vector<std::string>{"Header/Shop: no scene named \"Nowhere\""});
}

TEST(SceneLoading, SceneFileLeftOutOfTheListIsAWarning) {
  const courier::testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "scenes");
  auto write = [&](const std::string& rel, const std::string& text) {
    std::ofstream(dir.path() / rel) << text;
  };
  write("game.json", R"({"productName": "Test"})");
  write("scenes.json", R"({"scenes": ["scenes/a.json", "scenes/b.json", "scenes/c.json"]})");
  // Four files are written but only three are listed above; "forgotten" is the one that should
  // draw the warning.
  for (const char* s : {"a", "b", "c", "forgotten"}) {
    write(std::string("scenes/") + s + ".json",
          R"({"name": ")" + std::string(s) + R"(", "objects": []})");
  }
  Problems problems;
  auto content = Content::Open(dir.path(), problems);
  for (Problem& p : content->CheckAll()) problems.push_back(std::move(p));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].warning);
  // A warning makes the list non-empty without counting as an error, so code that decides whether
  // content is usable has to ask HasErrors and not empty().
  EXPECT_FALSE(HasErrors(problems));
  EXPECT_NE(problems[0].file.find("scenes/forgotten.json"), std::string::npos);
  EXPECT_NE(problems[0].ToString().find("warning: not in "), std::string::npos)
      << problems[0].ToString();
  EXPECT_EQ(content->sceneCount(), 3) << "the scenes are checked and playable all the same";
}

}  // namespace
}  // namespace platform
