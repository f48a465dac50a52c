/*
 * Checks where the game puts its settings, store and cache, and where it finds its installed data.
 * The table of environments calls XdgUserFolders in-process with a made-up variable lookup and
 * home lookup, so the real environment plays no part. Two further tests start the game through
 * env(1) and judge it by exit status, output and the files left on disk. The last two work on
 * temporary folders in-process: one moves a settings file from the data folder to the config
 * folder, the other looks for data beside a program.
 */
#include <unistd.h>

#include <cctype>
#include <map>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "app/install_layout.h"
#include "app/user_folders.h"
#include "tests/common/run_courier.h"
#include "tests/common/temp_dir.h"

namespace courier {
namespace {

using Variables = std::map<std::string, std::string>;

// One environment and the folders it must give. The text in what is also turned into the test's
// name, so two rows must still differ once their punctuation and spaces have become underscores.
struct FolderCase {
  const char* what;
  Variables env;
  // What the home lookup returns when asked; "" stands for an account with no home. It must not be
  // null, because a path is built from it.
  const char* passwordHome;
  const char* config;  // "" where the folder cannot be had
  const char* data;
  const char* cache;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in FolderCase's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const FolderCase& c, std::ostream* os) {
  *os << c.what;
}

class XdgFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(XdgFolders, FollowTheBaseDirectoryRules) {
  const FolderCase& c = GetParam();
  const UserFolders f = XdgUserFolders(
      [&](const char* name) -> const char* {
        // An unset variable gives null, as getenv does, while one set to nothing gives "", so the
        // rows can tell the two apart. The pointer returned belongs to the case's own map and
        // outlives the call.
        auto it = c.env.find(name);
        return it == c.env.end() ? nullptr : it->second.c_str();
      },
      [&] { return std::filesystem::path(c.passwordHome); });
  EXPECT_EQ(f.config, std::filesystem::path(c.config));
  EXPECT_EQ(f.data, std::filesystem::path(c.data));
  EXPECT_EQ(f.cache, std::filesystem::path(c.cache));
  // A single missing folder is enough for a problem to be reported. With only XDG_DATA_HOME=/d and
  // no home, data is still /d/courier, yet the problem must be there and say to set HOME.
  const bool complete = *c.config && *c.data && *c.cache;
  EXPECT_EQ(f.problem.empty(), complete) << f.problem;
  if (!complete) {
    EXPECT_NE(f.problem.find("set HOME"), std::string::npos) << f.problem;
  }
  // Without a folder the file's path must be empty too. A bare "store.db" would be a relative path
  // and land in whatever folder the game was started from.
  EXPECT_EQ(StoreFileIn(f), *c.data ? std::filesystem::path(c.data) / "store.db" : "");
  EXPECT_EQ(SettingsFileIn(f), *c.config ? std::filesystem::path(c.config) / "settings.json" : "");
}

const Variables kAllSet{
    {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/d/data"}, {"XDG_CACHE_HOME", "/tmp/c"}};

// For example, HOME=rel with XDG_CACHE_HOME=c has two relative values; both are dropped, and the
// cache falls back to the password home, /home/pw/.cache/courier.
INSTANTIATE_TEST_SUITE_P(
    Environments, XdgFolders,
    ::testing::Values(
        FolderCase{"all set", kAllSet, "/home/pw", "/cfg/courier", "/d/data/courier",
                   "/tmp/c/courier"},
        FolderCase{"only home",
                   {{"HOME", "/home/p"}},
                   "/home/pw",
                   "/home/p/.config/courier",
                   "/home/p/.local/share/courier",
                   "/home/p/.cache/courier"},
        FolderCase{"empty values count as unset",
                   {{"HOME", "/home/p"},
                    {"XDG_CONFIG_HOME", ""},
                    {"XDG_DATA_HOME", ""},
                    {"XDG_CACHE_HOME", ""}},
                   "",
                   "/home/p/.config/courier",
                   "/home/p/.local/share/courier",
                   "/home/p/.cache/courier"},
        FolderCase{"relative values are ignored",
                   {{"HOME", "/home/p"},
                    {"XDG_CONFIG_HOME", "cfg"},
                    {"XDG_DATA_HOME", "./d"},
                    {"XDG_CACHE_HOME", ".cache"}},
                   "",
                   "/home/p/.config/courier",
                   "/home/p/.local/share/courier",
                   "/home/p/.cache/courier"},
        FolderCase{"one set, the others from home",
                   {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/d"}},
                   "",
                   "/home/p/.config/courier",
                   "/d/courier",
                   "/home/p/.cache/courier"},
        FolderCase{"no home: the password database's",
                   {},
                   "/home/pw",
                   "/home/pw/.config/courier",
                   "/home/pw/.local/share/courier",
                   "/home/pw/.cache/courier"},
        FolderCase{"an empty home: the password database's",
                   {{"HOME", ""}},
                   "/home/pw",
                   "/home/pw/.config/courier",
                   "/home/pw/.local/share/courier",
                   "/home/pw/.cache/courier"},
        FolderCase{"a relative home: the password database's",
                   {{"HOME", "rel"}, {"XDG_CACHE_HOME", "c"}},
                   "/home/pw",
                   "/home/pw/.config/courier",
                   "/home/pw/.local/share/courier",
                   "/home/pw/.cache/courier"},
        FolderCase{"no home anywhere", {{"HOME", "rel"}}, "", "", "", ""},
        FolderCase{"a relative password home counts as none", {}, "pw", "", "", ""},
        FolderCase{"no home, one folder set", {{"XDG_DATA_HOME", "/d"}}, "", "", "/d/courier", ""},
        FolderCase{"no home but every folder set", kAllSet, "", "/cfg/courier", "/d/data/courier",
                   "/tmp/c/courier"}),
    [](const auto& info) {
      std::string name = info.param.what;
      // GoogleTest accepts only letters, digits and underscores here, so "only home" becomes
      // only_home. The cast matters because isalnum is undefined for negative char values.
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// The game started from an empty folder, with the environment of each case: its files go to the
// folders the rules give, and nothing ever to the folder it was started from.
TEST(UserFolders, TheGameNeverWritesIntoTheFolderItStartsFrom) {
  struct Case {
    const char* what;
    std::string env;    // env(1) words; $T stands for the case's folder
    const char* store;  // where the store must be, under $T; "" when the start must be refused
  };
  const Case cases[] = {
      {"no home, the folders set", "-u HOME XDG_DATA_HOME=$T/d XDG_CACHE_HOME=$T/c", "d/courier"},
      {"an empty home, the folders set", "HOME= XDG_DATA_HOME=$T/d XDG_CACHE_HOME=$T/c",
       "d/courier"},
      {"a relative home, the folders set", "HOME=rel XDG_DATA_HOME=$T/d XDG_CACHE_HOME=$T/c",
       "d/courier"},
      {"relative folders", "HOME=$T/h XDG_DATA_HOME=d XDG_CACHE_HOME=c XDG_CONFIG_HOME=f",
       "h/.local/share/courier"},
      // Drawing brings in the libraries that keep caches of their own (Mesa's, fontconfig's).
      {"relative folders, drawing",
       "HOME=$T/h XDG_DATA_HOME=d XDG_CACHE_HOME=c XDG_CONFIG_HOME=f --render $T/frames",
       "h/.local/share/courier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    courier::testing::TempDir dir;
    const std::filesystem::path work = dir.path() / "work";
    std::filesystem::create_directories(work);
    // The tester's own XDG variables are removed first, so only what a case sets can count. HOME
    // is not removed here, so a case has to set or unset it itself. The options come before the
    // case's words because env stops reading options at the first NAME=VALUE.
    std::string env = "-C " + work.string() + " -u XDG_DATA_HOME -u XDG_CACHE_HOME " +
                      "-u XDG_CONFIG_HOME " + c.env;
    std::string args = "--headless --autoplay --scene 1 --frames 5";
    // Words from the first " --" on are flags for the game, not for env: " --render $T/frames"
    // moves to the end of args and is cut from env. The env options above have a single dash so
    // that they don't match.
    if (const size_t flags = env.find(" --"); flags != std::string::npos) {
      args += env.substr(flags);
      env.resize(flags);
    }
    for (std::string* s : {&env, &args}) {
      // Searches from the start after each replacement, so it ends only if the temporary folder's
      // path does not itself contain $T.
      for (size_t at; (at = s->find("$T")) != std::string::npos;) s->replace(at, 2, dir.path());
    }
    const auto r = courier::testing::RunCourier(args, courier::testing::Streams::Both, env);
    EXPECT_EQ(r.status, 0) << r.out;
    // The work folder is a sibling of $T/d, $T/c and $T/h, so a relative XDG_DATA_HOME=d taken
    // literally would show up here as work/d.
    EXPECT_TRUE(std::filesystem::is_empty(work)) << "something was written where it started";
    EXPECT_TRUE(std::filesystem::exists(dir.path() / c.store / "store.db")) << r.out;
  }
}

// An account whose home does not exist (as system accounts have), with no usable HOME: the
// game refuses with what to set, and writes nothing anywhere.
TEST(UserFolders, WithNoHomeAnywhereTheGameSaysWhatToSet) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start the game as a user without a home";
  courier::testing::TempDir dir;
  // Opened to everyone so that the unprivileged user could write here; otherwise the folder would
  // stay empty even if the game tried.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  for (const char* home : {"-u HOME", "HOME=rel"}) {
    SCOPED_TRACE(home);
    // The words end in a command: env runs setpriv, which gives up root and the extra groups
    // before the game starts.
    const std::string env = "-C " + dir.path().string() +
                            " -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_CONFIG_HOME " + home +
                            " setpriv --reuid=65534 --regid=65534 --clear-groups";
    const auto r = courier::testing::RunCourier("--headless --autoplay --scene 1 --frames 30",
                                                courier::testing::Streams::Both, env);
    // The skip leaves the whole test, so the remaining HOME value is not tried either.
    if (r.out.find("Permission denied") != std::string::npos) {
      GTEST_SKIP() << "the build folder is not readable by other users: " << r.out;
    }
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("store: no folder for the store (use --store FILE): no home folder"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("set HOME"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(UserFolders, AMuteSwitchSavedBesideTheStoreMovesToTheConfigFolderOnce) {
  courier::testing::TempDir dir;
  const UserFolders f{
      dir.path() / "config/courier", dir.path() / "data/courier", dir.path() / "cache/courier", {}};
  // Only the data folder is made, so adopting the settings also has to create the config folder.
  std::filesystem::create_directories(f.data);
  courier::testing::WriteBytes(f.data / "settings.json", R"({"muted": true})");
  AdoptEarlierSettings(f);
  EXPECT_EQ(courier::testing::ReadBytes(SettingsFileIn(f)), R"({"muted": true})");
  EXPECT_FALSE(std::filesystem::exists(f.data / "settings.json"));

  // A newer setting in the config folder is never overwritten by an earlier one.
  courier::testing::WriteBytes(f.data / "settings.json", R"({"muted": false})");
  // The two files now hold different values, so an overwrite would show as false. What becomes of
  // the leftover file is not checked.
  AdoptEarlierSettings(f);
  EXPECT_EQ(courier::testing::ReadBytes(SettingsFileIn(f)), R"({"muted": true})");
}

// The data folder is worked out from the program's path, as ../share/games/courier from the folder
// the program is in, and counts only if content/scenes.json is there. The program file itself is
// never created here.
TEST(InstallLayout, DataIsFoundBesideAnInstalledProgramOnly) {
  courier::testing::TempDir dir;
  const std::filesystem::path installed = dir.path() / "usr";
  std::filesystem::create_directories(installed / "games");
  std::filesystem::create_directories(installed / "share/games/courier/content");
  courier::testing::WriteBytes(installed / "share/games/courier/content/scenes.json", "{}");
  EXPECT_EQ(InstalledDataFolder(installed / "games/courier"), installed / "share/games/courier");

  // A build tree: a program with no content beside it, or content without its scene list.
  std::filesystem::create_directories(dir.path() / "build/games");
  std::filesystem::create_directories(dir.path() / "build/share/games/courier/content");
  EXPECT_EQ(InstalledDataFolder(dir.path() / "build/games/courier"), std::filesystem::path());
  EXPECT_EQ(InstalledDataFolder(dir.path() / "elsewhere/games/courier"), std::filesystem::path());
  // An empty program path must give an empty result, not a folder relative to the current one.
  EXPECT_EQ(InstalledDataFolder({}), std::filesystem::path());
}

}  // namespace
}  // namespace courier
