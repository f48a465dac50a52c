/*
 * Edits a content folder while a game plays from it and checks what HotReload makes of each save.
 * The tests pass Poll its clock time, so none of them has to wait. A true result means a reload
 * was started, and the new scene is looked at after the next Step; a refused change shows in
 * problems() and leaves the running scene alone. Polls meant to look at the files must be at least
 * kPollSeconds apart.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/hot_reload.h"
#include "platform/core/errors.h"
#include "platform/motion/path_follower.h"
#include "tests/common/game_fixture.h"
#include "tests/common/temp_dir.h"

namespace courier::testing {
namespace {

// A content folder of three small scenes that each place the "lamp" template, played from
// scene "B"; the test edits its files as an author saving them would.
class HotReloadTest : public ::testing::Test {
 protected:
  // The files are written before HotReload is made, so they count as the known state and a first
  // Poll without edits finds no change. Load(1) picks the second entry of scenes.json, scene B.
  void SetUp() override {
    std::filesystem::create_directories(folder() / "scenes");
    std::filesystem::create_directories(folder() / "templates");
    Write("game.json", R"({"productName": "Test"})");
    Write("scenes.json", R"({"scenes": ["scenes/a.json", "scenes/b.json", "scenes/c.json"]})");
    for (const char* name : {"a", "b", "c"})
      Write(std::string("scenes/") + name + ".json", Scene(name, ""));
    Write("templates/lamp.json", Lamp(2));
    game.UseContent(folder());
    game.Load(1);
    game.Step();
    reload = std::make_unique<HotReload>(game.runtime(), folder());
  }
  std::filesystem::path folder() const { return dir.path() / "content"; }
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(folder() / rel, std::ios::trunc) << text;
  }
  // The copied name gets a capital, so "b" makes scene "B". The extra text goes inside the objects
  // list after the lamp and must bring its own leading comma.
  static std::string Scene(std::string name, const std::string& extra) {
    name[0] = static_cast<char>(std::toupper(name[0]));
    return R"({"name": ")" + name + R"(", "objects": [{"template": "lamp", "name": "Lamp"})" +
           extra + "]}";
  }
  // The speed tells one version of the template from another in the running scene.
  static std::string Lamp(int speed) {
    return R"({"name": "Lamp", "components": [{"type": "PathFollower", "speed": )" +
           std::to_string(speed) + R"(, "waypoints": [[0, 0, 0], [0, 0, 10]]}]})";
  }
  bool Has(const std::string& path) { return game.world().FindByPath(path) != nullptr; }

  TempDir dir;
  GameFixture game;
  std::unique_ptr<HotReload> reload;
};

TEST_F(HotReloadTest, SavedSceneStartsAgainFromTheNewFile) {
  EXPECT_FALSE(reload->Poll(0.0)) << "nothing changed yet";
  Write("scenes/b.json", Scene("b", R"(, {"name": "Added"})"));
  EXPECT_TRUE(reload->Poll(1.0));
  game.Step();
  EXPECT_TRUE(Has("Added"));
  EXPECT_EQ(game.world().activeSceneName(), "B");
  EXPECT_TRUE(reload->problems().empty());
}

TEST_F(HotReloadTest, SavedTemplateReachesTheRunningScene) {
  Write("templates/lamp.json", Lamp(7));
  EXPECT_TRUE(reload->Poll(0.0));
  game.Step();
  EXPECT_EQ(game.Get<platform::PathFollower>("Lamp").speed, 7.0f);
  game.Step(10);
  // Five seconds on, the files are looked at again, so false means that the change was already
  // dealt with, not that it was too soon.
  EXPECT_FALSE(reload->Poll(5.0)) << "one change, one reload";
}

TEST_F(HotReloadTest, BrokenSaveIsReportedAndTheSceneGoesOn) {
  Write("scenes/b.json", R"({"name": "B", "objects": [{"template": "lamp", "name": "Lamp"},]})");
  EXPECT_FALSE(reload->Poll(0.0));
  ASSERT_FALSE(reload->problems().empty());
  // Columns count from 1: the bracket is character 64 and the comma before it 63.
  EXPECT_NE(reload->problems()[0].ToString().find("b.json: not valid JSON: line 1, column 64: "
                                                  "trailing comma before ']'"),
            std::string::npos)
      << reload->problems()[0].ToString();
  // The address is kept for comparison, because a reloaded scene would also have a Lamp at that
  // path.
  platform::Object* lamp = game.world().FindByPath("Lamp");
  game.Step(30);
  EXPECT_EQ(game.world().FindByPath("Lamp"), lamp) << "the old scene keeps running";
  EXPECT_FALSE(game.world().sceneLoadPending());

  Write("scenes/b.json", Scene("b", R"(, {"name": "Fixed"})"));
  EXPECT_TRUE(reload->Poll(1.0)) << "the repaired file reloads";
  game.Step();
  EXPECT_TRUE(Has("Fixed"));
}

TEST_F(HotReloadTest, LooksAtTheFilesFourTimesASecond) {
  EXPECT_FALSE(reload->Poll(10.0));
  Write("scenes/b.json", Scene("b", R"(, {"name": "Added"})"));
  // The early call neither uses up the change nor restarts the wait: the next one, exactly one
  // interval after the first, finds it.
  EXPECT_FALSE(reload->Poll(10.0 + HotReload::kPollSeconds / 2)) << "too soon to look again";
  EXPECT_TRUE(reload->Poll(10.0 + HotReload::kPollSeconds));
}

// A scene file, or the templates folder, that is a link out of the content folder is refused as
// the check refuses it, also when the link appears under the running game.
TEST_F(HotReloadTest, ALinkOutOfTheContentFolderIsRefused) {
  const std::filesystem::path outside = dir.path() / "outside";
  std::filesystem::create_directories(outside / "templates");
  std::ofstream(outside / "b.json") << Scene("b", R"(, {"name": "FromOutside"})");
  std::ofstream(outside / "templates" / "lamp.json") << Lamp(3);
  struct Link {
    const char* replaced;
    std::filesystem::path target;
    const char* problem;
  };
  // Moves on by 10 for each poll, to 110 and then 120, so that neither falls within the interval
  // of the one before.
  double at = 100;
  for (const Link& l :
       {Link{"scenes/b.json", outside / "b.json", "is a link to a file outside the content folder"},
        Link{"templates", outside / "templates",
             "a link to a folder outside the content folder"}}) {
    const std::filesystem::path replaced = folder() / l.replaced;
    const std::filesystem::path kept = replaced.string() + ".kept";
    std::filesystem::rename(replaced, kept);
    std::filesystem::create_symlink(l.target, replaced);
    platform::ErrorCapture errors;
    EXPECT_FALSE(reload->Poll(at += 10)) << l.replaced;
    ASSERT_FALSE(reload->problems().empty()) << l.replaced;
    EXPECT_NE(reload->problems()[0].ToString().find(l.problem), std::string::npos)
        << reload->problems()[0].ToString();
    EXPECT_FALSE(Has("FromOutside"));
    // Removes the link itself, not its target; the real file or folder then gets its name back for
    // the next round.
    std::filesystem::remove(replaced);
    std::filesystem::rename(kept, replaced);
  }
}

// Deleting the templates folder of a big scene breaks every placement: the report says so in a
// screenful, and `courier check` lists every one.
TEST_F(HotReloadTest, AFolderDeletedUnderTheGameIsReportedInAScreenful) {
  std::string lamps;
  for (int i = 0; i < 100; ++i)
    lamps += R"(, {"template": "lamp", "name": "Lamp)" + std::to_string(i) + "\"}";
  Write("scenes/b.json", Scene("b", lamps));
  ASSERT_TRUE(reload->Poll(1.0));
  game.Step();
  std::filesystem::remove_all(folder() / "templates");
  // Made after the good reload, so it holds the lines of the second poll alone.
  platform::ErrorCapture errors;
  EXPECT_FALSE(reload->Poll(2.0));
  // The 100 added lamps and the one that Scene places itself make 101 placements without a
  // template. The first 20 problems are printed and one last line counts the rest: 101 problems
  // would end in "and 81 more".
  EXPECT_GT(reload->problems().size(), 100u);
  ASSERT_EQ(errors.lines().size(), 21u);
  EXPECT_EQ(errors.lines().back(), "and " + std::to_string(reload->problems().size() - 20) +
                                       " more (courier check lists every one)");
}

}  // namespace
}  // namespace courier::testing
