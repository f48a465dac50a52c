/*
 * Holds docs/scene-format.md against the program it describes. The generated section is compared
 * with text made from the class registry, the names in the two hand-written tables are looked up
 * among the classes and template files, and the example level is written to a file and played.
 * Tests that walk the registry fill it themselves, so they do not depend on another test having
 * run first.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "app/classes.h"
#include "app/describe.h"
#include "app/outcome.h"
#include "platform/core/registry.h"
#include "tests/common/game_fixture.h"
#include "tests/common/temp_dir.h"

namespace courier::testing {
namespace {

const std::filesystem::path kRoot = COURIER_SOURCE_DIR;

// A file that cannot be opened gives an empty string, not an error; callers that look for a
// heading then fail because it is absent.
std::string Guide() {
  std::ifstream in(kRoot / "docs" / "scene-format.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text of the first ```json block after `heading`.
std::string JsonBlockAfter(const std::string& guide, const std::string& heading) {
  const size_t at = guide.find(heading);
  if (at == std::string::npos) return "";
  // The 8 is the length of the opening fence with its newline: a fence at 100 and a close at 150
  // give the 42 characters from 108. If open is npos, open + 8 wraps round to 7, which does no
  // harm because the check below returns before either position is used.
  const size_t open = guide.find("```json\n", at);
  const size_t close = guide.find("\n```", open + 8);
  if (open == std::string::npos || close == std::string::npos) return "";
  return guide.substr(open + 8, close - open - 8);
}

TEST(Guide, ReferenceSectionIsWhatTheRegistryDescribes) {
  const std::string section = GeneratedSection(Guide());
  ASSERT_FALSE(section.empty()) << "the guide lost its generated section";
  EXPECT_EQ(section, ReferenceMarkdown())
      << "run: build/bin/courier describe --markdown --update docs/scene-format.md";
}

// Every field a scene file can set, by its owner: the fields of each class and the members of
// the records its fields hold.
std::set<std::pair<std::string, std::string>> SceneFields() {
  RegisterClasses();
  std::set<std::pair<std::string, std::string>> fields;
  // A std::function, because the lambda calls itself through this name. Nothing marks records
  // already visited, so the walk ends only as long as no record holds itself, directly or through
  // others.
  std::function<void(const std::string&, const std::vector<platform::FieldDef>&)> add =
      [&](const std::string& owner, const std::vector<platform::FieldDef>& list) {
        for (const auto& f : list) {
          fields.insert({owner, f.name});
          // A list is judged by its element, so a record's members are found whether a field holds
          // one record or a list of them. They are filed under the record's name, not the class's.
          const platform::TypeDesc* t =
              f.type->kind == platform::FieldKind::List ? f.type->element : f.type;
          if (t->kind == platform::FieldKind::Record) add(t->record->name, t->record->fields);
        }
      };
  for (const auto& c : platform::Registry::Global().classes()) add(c->name, c->fields);
  return fields;
}

// `describe` prints a field's meaning indented under it: it must fit a 100-column terminal.
TEST(Guide, EveryLineOfMeaningFitsOneTerminalLine) {
  RegisterClasses();
  // With an empty registry the loops below would pass without checking anything.
  ASSERT_FALSE(platform::Registry::Global().classes().empty());
  // The size is in bytes, so a letter beyond ASCII counts more than once in UTF-8. Ninety leaves
  // ten of the hundred columns for the indent.
  const auto fits = [](const std::string& text) {
    return !text.empty() && text.size() <= 90 && text.find('\n') == std::string::npos;
  };
  std::function<void(const std::string&, const std::vector<platform::FieldDef>&)> check =
      [&](const std::string& owner, const std::vector<platform::FieldDef>& list) {
        for (const auto& f : list) {
          EXPECT_TRUE(fits(f.meaning)) << owner << "." << f.name << ": \"" << f.meaning << "\"";
          const platform::TypeDesc* t =
              f.type->kind == platform::FieldKind::List ? f.type->element : f.type;
          if (t->kind == platform::FieldKind::Record) check(t->record->name, t->record->fields);
        }
      };
  for (const auto& c : platform::Registry::Global().classes()) {
    EXPECT_FALSE(c->meaning.empty()) << c->name << " says nothing of what it is for";
    EXPECT_EQ(c->meaning.find('\n'), std::string::npos) << c->name << ": one line";
    check(c->name, c->fields);
  }
}

// The names in backticks of a line of the guide (in order).
std::vector<std::string> Backticked(const std::string& line) {
  std::vector<std::string> names;
  // Each round resumes after the closing backtick, so that one is not taken for the next opening:
  // "| `A`, `b` |" gives A and b. A last backtick without a partner is dropped.
  for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open)) {
    const size_t close = line.find('`', open + 1);
    if (close == std::string::npos) break;
    names.push_back(line.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return names;
}

// The hand-written summary of the engine's components names classes, fields and operations
// that exist: each name in the fields column is a class of its row or belongs to one, or to a
// record one of them holds (a span with other characters in it, such as a JSON shape, is not a
// name).
TEST(Guide, EngineComponentTableNamesOnlyWhatTheClassesHave) {
  RegisterClasses();
  const platform::Registry& registry = platform::Registry::Global();
  const std::string guide = Guide();
  const size_t start = guide.find("## Engine components");
  ASSERT_NE(start, std::string::npos);
  // The section ends before the next second-level heading; a ### heading does not match. When none
  // follows, find gives npos and substr stops at the end of the text.
  std::istringstream table(guide.substr(start, guide.find("\n## ", start + 1) - start));
  const auto fields = SceneFields();
  int rows = 0;
  for (std::string line; std::getline(table, line);) {
    // Passes over the table's header and dashes as well as the prose around it, since a row starts
    // with a backticked class name.
    if (line.rfind("| `", 0) != 0) continue;
    const size_t split = line.find('|', 1);
    const std::vector<std::string> classes = Backticked(line.substr(0, split));
    std::set<std::string> owners;
    for (const std::string& c : classes) {
      const platform::ClassDef* def = registry.Find(c);
      ASSERT_NE(def, nullptr) << c << " is no scene class";
      owners.insert(c);
      for (const auto& f : def->fields) {
        const platform::TypeDesc* t =
            f.type->kind == platform::FieldKind::List ? f.type->element : f.type;
        if (t->kind == platform::FieldKind::Record) owners.insert(t->record->name);
      }
    }
    for (const std::string& name : Backticked(line.substr(split))) {
      if (!std::all_of(name.begin(), name.end(), [](char ch) { return std::isalnum(ch); }))
        continue;
      // An owner may be a record and not a class, hence the test of def before asking for an
      // operation.
      const bool known = std::any_of(owners.begin(), owners.end(), [&](const std::string& o) {
        const platform::ClassDef* def = registry.Find(o);
        return o == name || fields.count({o, name}) || (def && def->FindOp(name));
      });
      EXPECT_TRUE(known) << "the row of " << classes.front() << " names " << name
                         << ", which none of its classes has";
    }
    ++rows;
  }
  EXPECT_GT(rows, 0) << "the table lost its rows";
}

TEST(Guide, TemplateTableNamesEveryShippedTemplate) {
  const std::string guide = Guide();
  const size_t start = guide.find("## Shipped templates");
  ASSERT_NE(start, std::string::npos);
  const std::string table = guide.substr(start, guide.find("\n## ", start + 1) - start);
  for (const auto& e : std::filesystem::directory_iterator(kRoot / "content" / "templates")) {
    const std::string name = e.path().stem().string();
    // The backticks are part of the search, so a name is not found inside a longer one. The skins
    // are documented as one range, whose text stands for them.
    const bool named = table.find("`" + name + "`") != std::string::npos ||
                       (name.rfind("vehicle_skin_", 0) == 0 &&
                        table.find("`vehicle_skin_0` ... `vehicle_skin_4`") != std::string::npos);
    EXPECT_TRUE(named) << name << " is missing from the guide's template table";
  }
}

// The example of the guide, played with the shipped templates.
class GuideExample : public ::testing::Test {
 protected:
  void Open(bool autoplay) {
    const std::string level = JsonBlockAfter(Guide(), "## A small complete level");
    ASSERT_FALSE(level.empty());
    file = dir.path() / "example.json";
    std::ofstream(file) << level;
    game.UseSceneFiles({file}, kRoot / "content" / "templates");
    if (autoplay) {
      driver = std::make_unique<Autoplay>(game.world());
      driving = game.world().AddSystem(platform::Stage::Input, [this](platform::World&) {
        if (driver) driver->Decide();
      });
    }
    game.Load(0);
  }
  // Takes a second as 60 steps, so PlayFor(60) makes at most 3600. Playing as the result means the
  // time ran out undecided.
  LevelResult PlayFor(double seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60) && CurrentResult() == LevelResult::Playing;
         ++f) {
      game.Step();
    }
    return CurrentResult();
  }

  // Members are destroyed from the last up: driving, driver, game and then dir, so the folder with
  // the example outlives the game that plays it.
  TempDir dir;
  std::filesystem::path file;
  GameFixture game;
  std::unique_ptr<Autoplay> driver;  // after `game`: it goes first
  platform::Hook driving;
};

TEST_F(GuideExample, PlaysToTheEndWithAutoplay) {
  Open(true);
  EXPECT_EQ(PlayFor(60), LevelResult::Complete);
  EXPECT_EQ(game.LogCount("paper deliver"), 1);
  EXPECT_EQ(game.LogCount("Checkpoint entered"), 1);
}

// The example must also be possible to lose. No driver is made here, so nothing lets go of the
// hold.
TEST_F(GuideExample, FailsWhenHeldFromTheStart) {
  Open(false);
  game.Hold(true);
  EXPECT_EQ(PlayFor(60), LevelResult::Failed);
}

}  // namespace
}  // namespace courier::testing
