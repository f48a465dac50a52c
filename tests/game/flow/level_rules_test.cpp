/*
 * Breaks a known good level in one way at a time and checks the message that the content check
 * gives for it. Each case in the table goes through one helper, which patches the fixture's JSON,
 * writes the result to a temporary folder, builds content from it with the level rules added and
 * returns the problems found. The parameterized test then looks for the expected text, its
 * severity and its file among them. The last test uses the same helper with nothing changed, and
 * then opens the game's own content, to show that the rules stay quiet on good input.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/classes.h"
#include "app/content_loading.h"
#include "game/flow/level_rules.h"
#include "tests/common/game_fixture.h"
#include "tests/common/temp_dir.h"

namespace courier::testing {
namespace {

// A mistake made on the small level of check/level.json (which checks clean), and the line
// that `courier check` must print for it (other lines may follow from the same mistake).
struct Mistake {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  const char* patch;  // JSON Patch applied to the level
  const char* line;   // expected in the only problem, after the file name
  // Whether the problem is a warning or an error; compared apart from the text, since errors carry
  // no matching word in `line`.
  bool warning;
};

// The caller owns the folder, because it compares the reported file with a path in it afterwards.
// Parsing and patching throw on malformed JSON or on a path the level lacks, so a case that no
// longer fits the fixture fails loudly instead of testing an unchanged level.
platform::Problems CheckPatched(const Mistake& m, const TempDir& dir) {
  RegisterClasses();
  std::ifstream in(FixturePath("check/level.json"));
  nlohmann::json level = nlohmann::json::parse(in);
  level = level.patch(nlohmann::json::parse(m.patch));
  const auto file = dir.path() / "level.json";
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // content reads the file.
  std::ofstream(file) << level.dump(2);
  auto content = platform::Content::FromScenes({file}, FixturePath("templates"));
  // Has to come before CheckAll, or the level rules would take no part in the check.
  game::AddLevelRules(*content);
  return content->CheckAll();
}

class LevelMistake : public ::testing::TestWithParam<Mistake> {};

TEST_P(LevelMistake, IsReportedWithNamesAndTheFix) {
  const TempDir dir;
  const platform::Problems problems = CheckPatched(GetParam(), dir);
  std::string all;
  const platform::Problem* found = nullptr;
  for (const auto& p : problems) {
    const std::string text = p.ToString();
    all += text + "\n";
    // The leading ": " ties the match to the start of a message part, so that text quoted in the
    // middle of another message is less likely to pass.
    if (text.find(std::string(": ") + GetParam().line) != std::string::npos) found = &p;
  }
  // Fatal, because the lines below dereference `found`; the collected text shows what was reported
  // instead.
  ASSERT_NE(found, nullptr) << all;
  EXPECT_EQ(found->warning, GetParam().warning) << all;
  EXPECT_EQ(found->file, (dir.path() / "level.json").string());
}

// The numbers in the paths are zero-based positions in the fixture, so adding or moving an object
// there shifts them. A path ending in "-" appends: the second "Paper2" is expected at children/4
// because the vehicle already has four children, 0 to 3. In the delivery case, "CheckPoint4" needs
// entry 3, while two papers give only entries 0 and 1.
const Mistake kMistakes[] = {
    {"TagInAnotherCase", R"([{"op": "replace", "path": "/objects/7/tag", "value": "checkpoint2"}])",
     "/objects/7 (Point2)/tag: warning: \"Point2\" is tagged \"checkpoint2\", not "
     "\"CheckPoint2\": the game compares tags exactly",
     true},
    {"TagNearARulesTag", R"([{"op": "replace", "path": "/objects/10/tag", "value": "Cars"}])",
     "/objects/10 (Car)/tag: warning: \"Car\" is tagged \"Cars\", which no rule reads; did you "
     "mean \"Car\"?",
     true},
    {"DeliveryPointBeyondTheVehicleLists",
     R"([{"op": "replace", "path": "/objects/7/tag", "value": "CheckPoint4"}])",
     "/objects/0 (VehicleRig)/children/0 (Vehicle)/components/1 (Vehicle)/papers: papers has 2 "
     "entries, but \"Point2\" is tagged \"CheckPoint4\": delivery point N uses entry N-1",
     false},
    {"LevelWithoutInGameUI", R"([{"op": "remove", "path": "/objects/4"}])",
     "a level needs an InGameUI (place the \"hud\" template)", false},
    {"TwoVolumesOnOneObject",
     R"([{"op": "add", "path": "/objects/10/components/-", "value": {"type": "Volume"}}])",
     "/objects/10 (Car): warning: \"Car\" has 2 Volumes", true},
    {"MoneyTemplateWithoutStock",
     R"([{"op": "replace", "path": "/objects/0/children/0/components/1/moneyPoint/0",
          "value": "run_parcel"}])",
     "/objects/0 (VehicleRig)/children/0 (Vehicle)/components/1 (Vehicle)/moneyPoint/0: the "
     "template \"run_parcel\"",
     false},
    {"NegativeVolumeSize",
     R"([{"op": "replace", "path": "/objects/10/components/0/size", "value": [2, -1.5, 4]}])",
     "/objects/10 (Car)/components/0 (Volume)/size: every extent must be more than 0, got [2, "
     "-1.5, 4]",
     false},
    {"NegativeMass",
     R"([{"op": "add", "path": "/objects/10/components/-",
          "value": {"type": "RigidBody", "mass": -3}}])",
     "/objects/10 (Car)/components/1 (RigidBody)/mass: must be more than 0, got -3", false},
    {"RepeatedSiblingName",
     R"([{"op": "add", "path": "/objects/0/children/0/children/-", "value": {"name": "Paper2"}}])",
     "/objects/0 (VehicleRig)/children/0 (Vehicle)/children/4 (Paper2): warning: another object "
     "under \"Vehicle\" is named \"Paper2\"",
     true},
    {"MisspeltType",
     R"([{"op": "replace", "path": "/objects/1/components/0/type", "value": "PathFolower"}])",
     "/objects/1 (CameraRig)/components/0 (PathFolower)/type: unknown type \"PathFolower\"; did "
     "you mean \"PathFollower\"?",
     false},
    {"MisspeltField",
     R"([{"op": "move", "from": "/objects/1/components/0/speed",
          "path": "/objects/1/components/0/sped"}])",
     "/objects/1 (CameraRig)/components/0 (PathFollower)/sped: unknown field \"sped\" of "
     "PathFollower; did you mean \"speed\"?",
     false},
    {"MisspeltTemplate",
     R"([{"op": "replace", "path": "/objects/0/children/0/components/1/moneyPoint/0",
          "value": "run_mony"}])",
     "/objects/0 (VehicleRig)/children/0 (Vehicle)/components/1 (Vehicle)/moneyPoint/0: no "
     "template named \"run_mony\"; did you mean \"run_money\"?",
     false},
};

INSTANTIATE_TEST_SUITE_P(Check, LevelMistake, ::testing::ValuesIn(kMistakes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelRules, TheFixtureLevelAndTheGamesContentCheckClean) {
  const TempDir dir;
  // An empty patch list leaves the level as it is. The result must be empty, so even a warning
  // fails here.
  EXPECT_TRUE(CheckPatched({"Clean", "[]", "", false}, dir).empty());
  platform::Problems problems;
  (void)OpenGameContent(std::filesystem::path(COURIER_SOURCE_DIR) / "content", problems);
  // Not fatal, so one run lists every problem in the content.
  for (const auto& p : problems) ADD_FAILURE() << p.ToString();
}

}  // namespace
}  // namespace courier::testing
