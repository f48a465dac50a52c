/*
 * Checks where the program keeps its settings and store, and where it finds its installed content.
 * The folder rules run as a table of made-up environments passed in through a lookup function, so
 * the real environment of the test process plays no part. The other tests build small folder trees
 * in a temporary directory and look at what was moved or found there.
 */
#include <cctype>
#include <map>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "app/install_layout.h"
#include "app/user_folders.h"
#include "tests/common/temp_dir.h"

namespace courier {
namespace {

using Variables = std::map<std::string, std::string>;

// One environment and the two folders expected from it; `what` also becomes the test's name.
struct FolderCase {
  const char* what;
  Variables env;
  const char* config;
  const char* data;
};

// GoogleTest finds this by argument type and prints the case by its description instead of as raw
// bytes.
void PrintTo(const FolderCase& c, std::ostream* os) {
  *os << c.what;
}

class XdgFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(XdgFolders, FollowTheBaseDirectoryRules) {
  const FolderCase& c = GetParam();
  // Returns null for a variable that is not set, as getenv does, so "unset" and "set but empty"
  // stay different inputs. The pointer stays valid because the case outlives the call.
  const UserFolders f = XdgUserFolders([&](const char* name) -> const char* {
    auto it = c.env.find(name);
    return it == c.env.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(f.config, std::filesystem::path(c.config));
  EXPECT_EQ(f.data, std::filesystem::path(c.data));
  EXPECT_EQ(StoreFileIn(f), std::filesystem::path(c.data) / "store.db");
  EXPECT_EQ(SettingsFileIn(f), std::filesystem::path(c.config) / "settings.json");
}

INSTANTIATE_TEST_SUITE_P(
    Environments, XdgFolders,
    ::testing::Values(
        FolderCase{"both set",
                   {{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/d/data"}},
                   "/cfg/courier",
                   "/d/data/courier"},
        FolderCase{"only home",
                   {{"HOME", "/home/p"}},
                   "/home/p/.config/courier",
                   "/home/p/.local/share/courier"},
        FolderCase{"empty values count as unset",
                   {{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}},
                   "/home/p/.config/courier",
                   "/home/p/.local/share/courier"},
        FolderCase{"relative values are ignored",
                   {{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", "./d"}},
                   "/home/p/.config/courier",
                   "/home/p/.local/share/courier"},
        FolderCase{"one set, one from home",
                   {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/d"}},
                   "/home/p/.config/courier",
                   "/d/courier"},
        FolderCase{"no home", {}, "./.config/courier", "./.local/share/courier"},
        FolderCase{"no home but xdg set",
                   {{"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "/d"}},
                   "/c/courier",
                   "/d/courier"}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores in these names, so "both set"
      // becomes "both_set". Two descriptions that differ only in punctuation would clash.
      std::string name = info.param.what;
      // The cast matters because isalnum is undefined for a negative char.
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(UserFolders, AMuteSwitchSavedBesideTheStoreMovesToTheConfigFolderOnce) {
  courier::testing::TempDir dir;
  const UserFolders f{dir.path() / "config/courier", dir.path() / "data/courier"};
  // Only the data folder is made, so adopting the settings has to create the config folder as
  // well.
  std::filesystem::create_directories(f.data);
  courier::testing::WriteBytes(f.data / "settings.json", R"({"muted": true})");
  AdoptEarlierSettings(f);
  EXPECT_EQ(courier::testing::ReadBytes(SettingsFileIn(f)), R"({"muted": true})");
  EXPECT_FALSE(std::filesystem::exists(f.data / "settings.json"));

  // A newer setting in the config folder is never overwritten by an earlier one.
  courier::testing::WriteBytes(f.data / "settings.json", R"({"muted": false})");
  // The second call meets a file at both places; the config folder must keep its true against the
  // false beside the store.
  AdoptEarlierSettings(f);
  EXPECT_EQ(courier::testing::ReadBytes(SettingsFileIn(f)), R"({"muted": true})");
}

TEST(InstallLayout, DataIsFoundBesideAnInstalledProgramOnly) {
  courier::testing::TempDir dir;
  const std::filesystem::path installed = dir.path() / "usr";
  std::filesystem::create_directories(installed / "bin");
  std::filesystem::create_directories(installed / "share/courier/content");
  courier::testing::WriteBytes(installed / "share/courier/content/scenes.json", "{}");
  // The program file itself is not created: the answer comes from its path, up from bin and over
  // to share/courier, and from the scene list found there.
  EXPECT_EQ(InstalledDataFolder(installed / "bin/courier"), installed / "share/courier");

  // A build tree: a program with no content beside it, or content without its scene list.
  std::filesystem::create_directories(dir.path() / "build/bin");
  // A content folder without scenes.json is not enough, so the result is an empty path.
  std::filesystem::create_directories(dir.path() / "build/share/courier/content");
  EXPECT_EQ(InstalledDataFolder(dir.path() / "build/bin/courier"), std::filesystem::path());
  EXPECT_EQ(InstalledDataFolder(dir.path() / "elsewhere/bin/courier"), std::filesystem::path());
  EXPECT_EQ(InstalledDataFolder({}), std::filesystem::path());
}

}  // namespace
}  // namespace courier
