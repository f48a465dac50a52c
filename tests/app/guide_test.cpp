#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "app/class_notes.h"
#include "app/classes.h"
#include "app/describe.h"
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

TEST(Guide, EverySceneClassHasItsLineOfMeaning) {
  RegisterClasses();
  ASSERT_FALSE(platform::Registry::Global().classes().empty());
  for (const auto& c : platform::Registry::Global().classes()) {
    EXPECT_NE(ClassNote(c->name), nullptr) << c->name << " needs a line in app/class_notes.cpp";
  }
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
