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
#include "app/class_notes.h"
#include "app/classes.h"
#include "app/describe.h"
#include "app/field_notes.h"
#include "app/outcome.h"
#include "platform/core/registry.h"
#include "tests/common/game_fixture.h"
#include "tests/common/temp_dir.h"

namespace courier::testing {
namespace {

const std::filesystem::path kRoot = COURIER_SOURCE_DIR;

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
  std::function<void(const std::string&, const std::vector<platform::FieldDef>&)> add =
      [&](const std::string& owner, const std::vector<platform::FieldDef>& list) {
        for (const auto& f : list) {
          fields.insert({owner, f.name});
          const platform::TypeDesc* t =
              f.type->kind == platform::FieldKind::List ? f.type->element : f.type;
          if (t->kind == platform::FieldKind::Record) add(t->record->name, t->record->fields);
        }
      };
  for (const auto& c : platform::Registry::Global().classes()) add(c->name, c->fields);
  return fields;
}

TEST(Guide, EverySceneClassAndFieldHasItsLineOfMeaning) {
  RegisterClasses();
  ASSERT_FALSE(platform::Registry::Global().classes().empty());
  for (const auto& c : platform::Registry::Global().classes()) {
    EXPECT_NE(ClassNote(c->name), nullptr) << c->name << " needs a line in app/class_notes.cpp";
  }
  for (const auto& [owner, field] : SceneFields()) {
    const char* note = FieldNote(owner, field);
    if (!note) {
      ADD_FAILURE() << owner << "." << field << " needs a line in app/field_notes.cpp";
      continue;
    }
    // `describe` prints it indented under the field: it must fit a 100-column terminal.
    const std::string text = note;
    EXPECT_FALSE(text.empty()) << owner << "." << field;
    EXPECT_LE(text.size(), 90u) << owner << "." << field << ": " << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << owner << "." << field << ": one line";
  }
}

TEST(Guide, NoLineOfMeaningNamesAMissingClassOrField) {
  RegisterClasses();
  const platform::Registry& registry = platform::Registry::Global();
  for (const std::string_view name : ClassesWithNotes()) {
    EXPECT_NE(registry.Find(name), nullptr)
        << "app/class_notes.cpp describes " << name << ", which is no scene class";
  }
  const auto fields = SceneFields();
  for (const auto& [owner, field] : NotedFields()) {
    EXPECT_TRUE(fields.count({std::string(owner), std::string(field)}))
        << "app/field_notes.cpp describes " << owner << "." << field
        << ", which no class or record declares";
  }
  // A class that shares another's lines must have exactly the other's fields.
  for (const auto& [cls, declaring] : SharedFieldNotes()) {
    const platform::ClassDef* a = registry.Find(cls);
    const platform::ClassDef* b = registry.Find(declaring);
    ASSERT_TRUE(a && b) << cls << " shares the lines of " << declaring;
    std::vector<std::string> namesA, namesB;
    for (const auto& f : a->fields) namesA.push_back(f.name);
    for (const auto& f : b->fields) namesB.push_back(f.name);
    EXPECT_EQ(namesA, namesB) << cls << " no longer has the fields of " << declaring;
    // Its own lines would never be read.
    const auto noted = NotedFields();
    EXPECT_TRUE(std::none_of(noted.begin(), noted.end(),
                             [&](const NotedField& n) { return n.owner == cls; }))
        << "app/field_notes.cpp has lines for " << cls << ", which reads those of " << declaring;
  }
}

// The names in backticks of a line of the guide (in order).
std::vector<std::string> Backticked(const std::string& line) {
  std::vector<std::string> names;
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
  std::istringstream table(guide.substr(start, guide.find("\n## ", start + 1) - start));
  const auto fields = SceneFields();
  int rows = 0;
  for (std::string line; std::getline(table, line);) {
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
  LevelResult PlayFor(double seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60) && CurrentResult() == LevelResult::Playing;
         ++f) {
      game.Step();
    }
    return CurrentResult();
  }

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

TEST_F(GuideExample, FailsWhenHeldFromTheStart) {
  Open(false);
  game.Hold(true);
  EXPECT_EQ(PlayFor(60), LevelResult::Failed);
}

}  // namespace
}  // namespace courier::testing
