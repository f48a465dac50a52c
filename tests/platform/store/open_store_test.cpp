/*
 * Runs OpenStore against files in many states and checks three things each time: the store it
 * returns, the wording of its message, and what is left on disk. Helpers build real stores, damage
 * their bytes or edit them through plain SQLite, and two tables of cases feed the parameterized
 * tests. Each case is set up in its own temporary folder, then the folder listing or the file
 * bytes are recorded before the call and compared after it. A store must be closed before its
 * bytes are read or its path is opened again, which is why many tests use inner scopes or reset().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/store/sqlite_store.h"
#include "tests/common/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using courier::testing::ReadBytes;
using courier::testing::TempDir;
using courier::testing::WriteBytes;
using platform::OpenStore;
using platform::SqliteStore;
using testing::HasSubstr;

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "\"" + s + "\"".
std::string Quoted(const fs::path& file) {
  std::string quoted = "\"";
  quoted += file.string();
  quoted += '"';
  return quoted;
}

// The same size and seed give the same bytes on every run, so a failure can be repeated. Different
// seeds give different contents, which lets a test tell two garbage files apart after they have
// been moved.
std::string Garbage(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  return bytes;
}

// Works through plain SQLite, so it can make changes the store class would not make. sqlite3_open
// creates a missing file, which the cases that start without a store rely on. The function returns
// void because ASSERT_EQ needs that.
void ExecSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// A closed store of several pages, its log already folded back into the file.
std::string RealStoreBytes(const fs::path& file) {
  {
    // The inner scope closes the store before the file is read; while it is open, recent writes
    // may still be only in the log.
    SqliteStore store(file);
    for (int i = 0; i < 600; ++i) store.SetInt("progress/level-" + std::to_string(i), i);
  }
  std::string bytes = ReadBytes(file);
  // The cases below cut or overwrite at multiples of 4096, up to byte 12288, so more than 16384
  // bytes guarantees that those offsets lie inside the file.
  EXPECT_GT(bytes.size(), 4u * 4096) << "too small to cut in meaningful places";
  EXPECT_FALSE(fs::exists(file.string() + "-wal"));
  return bytes;
}

// Two neighbouring keys swapped in place on their page: every row still reads, but a lookup by
// key misses them, and a write adds a second row under the same key.
void SwapNeighbourKeys(const fs::path& file) {
  {
    // Keys k10 to k99 all have the same length, so searching for "k55" cannot hit the start of a
    // longer key.
    SqliteStore store(file);
    for (int i = 10; i < 100; ++i) store.SetInt("k" + std::to_string(i), i);
  }
  std::string bytes = ReadBytes(file);
  const size_t a = bytes.find("k55"), b = bytes.find("k56");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  ASSERT_EQ(bytes.find("k55", a + 1), std::string::npos) << "the key must be found only once";
  // Only the last digit of each key is exchanged: k55 becomes k56 and k56 becomes k55. Lengths and
  // offsets stay the same, so the page remains readable and only the key order is wrong.
  std::swap(bytes[a + 2], bytes[b + 2]);
  WriteBytes(file, bytes);
}

// Builds a complete store first and then writes back only its first keep bytes. With keep at 60
// the file still begins with the SQLite header string but ends inside the 100-byte header.
void WriteCut(const fs::path& file, size_t keep) {
  const std::string bytes = RealStoreBytes(file);
  WriteBytes(file, bytes.substr(0, keep));
}

// Sorted because directory iteration has no defined order, and two listings are compared as whole
// vectors. It holds paths only, so changed contents have to be checked separately with ReadBytes.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  return paths;
}

// One way to spoil a store file, with what OpenStore should say about it. The flags headerless and
// unknown decide whether the file may be set aside when it is not at the game's own path; either
// one forbids it.
struct Damage {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* problem;  // how the message describes what is wrong
  bool withLogFiles = false;
  bool headerless = false;  // does not start with the SQLite header
  bool unknown = false;     // not known as the game's store: another program's, or cut too short
};

// Each row runs in both DamagedStore tests. The trailing flags are positional, in the order
// withLogFiles, headerless, unknown, so a row that sets a later one must spell out those before
// it.
const Damage kDamages[] = {
    {"garbage_bytes", [](const fs::path& f) { WriteBytes(f, Garbage(8192, 1)); },
     "file is not a database", false, true},
    {"garbage_with_log_files",
     [](const fs::path& f) {
       // Three seeds give the file and its two companions different bytes, so a mix-up between
       // them while moving would show in the comparison.
       WriteBytes(f, Garbage(8192, 2));
       WriteBytes(f.string() + "-wal", Garbage(5000, 3));
       WriteBytes(f.string() + "-shm", Garbage(32768, 4));
     },
     "file is not a database", true, true},
    {"cut_inside_header", [](const fs::path& f) { WriteCut(f, 60); }, "malformed", false, false,
     true},
    {"cut_after_first_page", [](const fs::path& f) { WriteCut(f, 4096 + 100); }, "malformed"},
    {"cut_in_half",
     [](const fs::path& f) {
       const size_t size = RealStoreBytes(f).size();
       WriteCut(f, size / 2);
     },
     "malformed"},
    {"page_overwritten",
     [](const fs::path& f) {
       std::string bytes = RealStoreBytes(f);
       // Replaces the third page, bytes 8192 to 12287. The header and first page stay whole, so
       // the file still opens as a database and the damage is left for the integrity check to
       // find.
       bytes.replace(2 * 4096, 4096, Garbage(4096, 5));
       WriteBytes(f, bytes);
     },
     "integrity check failed"},
    {"keys_out_of_order", SwapNeighbourKeys, "integrity check failed"},
    {"other_programs_database",
     [](const fs::path& f) { ExecSql(f, "CREATE TABLE scores(name TEXT, points INTEGER)"); },
     "it has no table 'entries'", false, false, true},
    {"other_programs_marked_database",
     [](const fs::path& f) {
       // Called for the file it leaves behind; the returned bytes are not needed. The expected
       // message shows the id in hexadecimal: 1234 is 0x4d2, padded to eight digits.
       RealStoreBytes(f);
       ExecSql(f, "PRAGMA application_id = 1234; DROP TABLE entries");
     },
     "another program's database (application_id 0x000004d2)", false, false, true},
    {"entries_of_text",
     [](const fs::path& f) {
       // The table has the expected name but keeps its values as text, so a check of the name
       // alone would accept it.
       ExecSql(f,
               "CREATE TABLE entries(key TEXT PRIMARY KEY, value TEXT);"
               "INSERT INTO entries VALUES ('coins', 'many')");
     },
     "table 'entries' has a different layout", false, false, true},
    {"extra_trigger",
     [](const fs::path& f) {
       RealStoreBytes(f);
       // The data is sound and the store is still marked as the game's, so this case is not
       // unknown. The trigger would empty the table after every insert, so a store opened with it
       // would lose what it is given.
       ExecSql(f, "CREATE TRIGGER wipe AFTER INSERT ON entries BEGIN DELETE FROM entries; END");
     },
     "holds trigger 'wipe' besides table 'entries'"},
};

class DamagedStore : public testing::TestWithParam<Damage> {};

// Follows one damaged file through the whole recovery at the game's own path: open, inspect the
// moved file, use the fresh store, then open that again.
TEST_P(DamagedStore, IsMovedAsideIntactAndAFreshStoreTakesItsPlace) {
  const Damage& d = GetParam();
  TempDir dir;
  const fs::path file = dir.path() / "store.db";
  d.make(file);
  const std::string bytes = ReadBytes(file);
  const std::string wal = ReadBytes(file.string() + "-wal");

  // With ownPath set, even headerless and unknown files are expected to be moved aside; the next
  // test shows the stricter handling without it.
  auto result = OpenStore(file, {.ownPath = true});

  ASSERT_NE(result.store, nullptr) << result.message;
  EXPECT_THAT(result.message, HasSubstr(Quoted(file)));
  EXPECT_THAT(result.message, HasSubstr(d.problem));
  EXPECT_THAT(result.message, HasSubstr("moved it to " + Quoted(result.setAside)));
  EXPECT_THAT(result.message, HasSubstr("started a fresh store"));
  // The moved file must stay in the same folder. Only the start of its name is fixed here, since
  // the rest has to vary to keep earlier set-aside files.
  EXPECT_EQ(result.setAside.parent_path(), file.parent_path());
  EXPECT_THAT(result.setAside.filename().string(), testing::StartsWith("store.db.corrupt-"));
  // Plain comparisons: a mismatch would otherwise print kilobytes of escaped garbage.
  EXPECT_TRUE(ReadBytes(result.setAside) == bytes) << "set-aside file differs from the original";
  if (d.withLogFiles) {
    EXPECT_TRUE(ReadBytes(result.setAside.string() + "-wal") == wal) << "log lost or changed";
    // The shared-memory index is rebuilt from the log on every open; only its place matters.
    EXPECT_TRUE(fs::exists(result.setAside.string() + "-shm"));
  }

  EXPECT_TRUE(result.store->All().empty());
  result.store->SetInt("coins", 3);
  EXPECT_EQ(result.store->GetInt("coins", 0), 3);
  // The store has to be closed before the path is opened again, because a store that is still open
  // is reported as in use.
  result.store.reset();

  auto again = OpenStore(file);
  ASSERT_NE(again.store, nullptr) << again.message;
  EXPECT_EQ(again.message, "");
  EXPECT_EQ(again.store->GetInt("coins", 0), 3);
}

// Away from the game's own path only a file known as the game's store (by its application_id or
// an earlier build's layout) is taken for a damaged one; anything else may be a file of the
// player's or another program's database, given by mistake.
TEST_P(DamagedStore, ElsewhereIsSetAsideOnlyWithTheHeaderAndNeverByAReader) {
  // The read-only open comes first because the later writing open may move the file. Both are
  // checked against the same bytes and listing, taken after the damage is made.
  const Damage& d = GetParam();
  TempDir dir;
  const fs::path file = dir.path() / "notes";
  d.make(file);
  const std::string bytes = ReadBytes(file);
  const std::vector<std::string> before = Listing(dir.path());

  auto reader = OpenStore(file, {.readOnly = true});
  EXPECT_EQ(reader.store, nullptr);
  EXPECT_THAT(reader.message, HasSubstr(Quoted(file)));
  // A headerless file is turned away for its missing header before its contents are judged, so the
  // row's own problem text is expected only for the other cases.
  EXPECT_THAT(reader.message,
              HasSubstr(d.headerless ? "does not start with the SQLite header" : d.problem));
  EXPECT_EQ(Listing(dir.path()), before) << "a reader creates or moves nothing";
  EXPECT_TRUE(ReadBytes(file) == bytes) << "a reader changes nothing";

  auto result = OpenStore(file);
  // For example, cut_inside_header is unknown and must stay where it is, while
  // cut_after_first_page has neither flag and is moved aside.
  if (d.headerless || d.unknown) {
    EXPECT_EQ(result.store, nullptr);
    EXPECT_THAT(result.message, HasSubstr("left as it is"));
    EXPECT_EQ(Listing(dir.path()), before);
    EXPECT_TRUE(ReadBytes(file) == bytes);
  } else {
    ASSERT_NE(result.store, nullptr) << result.message;
    EXPECT_TRUE(ReadBytes(result.setAside) == bytes);
  }
}

// The row names become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, DamagedStore, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpenStore, OpensAHealthyStoreSilentlyAndCreatesMissingFolders) {
  TempDir dir;
  // Two folder levels are missing, and one has a space in its name.
  const fs::path file = dir.path() / "save" / "slot 1" / "store.db";
  {
    auto result = OpenStore(file);
    ASSERT_NE(result.store, nullptr) << result.message;
    EXPECT_EQ(result.message, "");
    result.store->SetInt("coins", 9);
  }
  auto result = OpenStore(file);
  ASSERT_NE(result.store, nullptr) << result.message;
  EXPECT_EQ(result.message, "");
  EXPECT_TRUE(result.setAside.empty());
  EXPECT_EQ(result.store->GetInt("coins", 0), 9);
}

int64_t PragmaOf(const fs::path& file, const char* pragma) {
  sqlite3* db = nullptr;
  int64_t value = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, (std::string("PRAGMA ") + pragma).c_str(), -1, &statement, nullptr);
    if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return value;
}

// A store is marked as the game's when made, and an earlier build's store, unmarked, keeps its
// keys and is marked when opened to write; a store of a newer layout is left as it is, even at
// the game's own path.
TEST(OpenStore, KnowsItsOwnStoresByApplicationIdAndLayoutVersion) {
  TempDir dir;
  const fs::path made = dir.path() / "made.db";
  OpenStore(made).store->SetInt("Cash", 5);
  EXPECT_EQ(PragmaOf(made, "application_id"), 0x436f7572);
  EXPECT_EQ(PragmaOf(made, "user_version"), 1);

  const fs::path earlier = dir.path() / "earlier.db";
  // What an earlier build made: the same layout, with neither mark.
  OpenStore(earlier).store->SetInt("level", 4);
  ExecSql(earlier, "PRAGMA application_id = 0; PRAGMA user_version = 0");
  ASSERT_EQ(PragmaOf(earlier, "application_id"), 0);
  {
    auto reader = OpenStore(earlier, {.readOnly = true});
    ASSERT_NE(reader.store, nullptr) << reader.message;
    EXPECT_EQ(reader.store->GetInt("level", 0), 4);
  }
  EXPECT_EQ(PragmaOf(earlier, "application_id"), 0) << "a reader marks nothing";
  {
    auto opened = OpenStore(earlier);
    ASSERT_NE(opened.store, nullptr) << opened.message;
    EXPECT_EQ(opened.message, "");
    EXPECT_EQ(opened.store->GetInt("level", 0), 4);
  }
  EXPECT_EQ(PragmaOf(earlier, "application_id"), 0x436f7572);

  const fs::path newer = dir.path() / "newer.db";
  OpenStore(newer).store.reset();
  ExecSql(newer, "PRAGMA user_version = 2");
  const std::string bytes = ReadBytes(newer);
  const std::vector<std::string> before = Listing(dir.path());
  // ownPath is the setting that permits the most moving, so a refusal here shows that a newer
  // layout is not treated as damage.
  auto refused = OpenStore(newer, {.ownPath = true});
  EXPECT_EQ(refused.store, nullptr);
  EXPECT_THAT(refused.message, HasSubstr("made by a newer version of the game (layout 2"));
  EXPECT_EQ(Listing(dir.path()), before);
  EXPECT_TRUE(ReadBytes(newer) == bytes);
}

// A store that cannot be made (here a file size limit of 0, as a full disk refuses) leaves
// no empty file behind to be taken for a store later.
TEST(OpenStore, AStoreThatCannotBeMadeLeavesNoFile) {
  TempDir dir;
  const fs::path file = dir.path() / "store.db";
  // The size limit applies to a whole process and could not be raised again without privileges, so
  // it is set in a child.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ would kill the child at its first write; ignored, the write fails with an
    // error that OpenStore has to handle.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
    // _exit skips the destructors, so the child does not delete the temporary folder the parent
    // still inspects. Exit status 0 means that no store was made.
    _exit(OpenStore(file).store ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the store was made anyway";
  EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{});
}

TEST(OpenStore, SettingAsideTwiceKeepsBothEarlierFiles) {
  TempDir dir;
  const fs::path file = dir.path() / "store.db";
  const std::string first = Garbage(3000, 10);
  const std::string second = Garbage(3000, 11);

  WriteBytes(file, first);
  auto one = OpenStore(file, {.ownPath = true});
  ASSERT_NE(one.store, nullptr) << one.message;
  one.store.reset();
  WriteBytes(file, second);
  // Removing a file that does not exist is not an error, so these lines work whether or not the
  // closed store left log files. The second round then starts from the garbage file alone.
  fs::remove(file.string() + "-wal");
  fs::remove(file.string() + "-shm");
  auto two = OpenStore(file, {.ownPath = true});
  ASSERT_NE(two.store, nullptr) << two.message;

  EXPECT_NE(one.setAside, two.setAside);
  EXPECT_TRUE(ReadBytes(one.setAside) == first);
  EXPECT_TRUE(ReadBytes(two.setAside) == second);
}

// Another copy of the game holding the file must not make this one think it is damaged.
TEST(OpenStore, AStoreInUseIsReportedAndLeftAlone) {
  TempDir dir;
  const fs::path file = dir.path() / "store.db";
  auto first = OpenStore(file);
  ASSERT_NE(first.store, nullptr) << first.message;
  first.store->SetInt("coins", 5);

  auto second = OpenStore(file);

  EXPECT_EQ(second.store, nullptr);
  EXPECT_THAT(second.message, HasSubstr(Quoted(file)));
  EXPECT_THAT(second.message, HasSubstr("another program has it open"));
  EXPECT_TRUE(second.setAside.empty());
  // The refused second open must not disturb the first store, which still reads and writes.
  EXPECT_EQ(first.store->GetInt("coins", 0), 5);
  first.store->SetInt("coins", 6);
  first.store.reset();
  auto reopened = OpenStore(file);
  ASSERT_NE(reopened.store, nullptr) << reopened.message;
  EXPECT_EQ(reopened.message, "");
  EXPECT_EQ(reopened.store->GetInt("coins", 0), 6);
}

// A place where no store can be opened. Unlike Damage, make chooses the path itself, since the
// trouble often lies in the folders above the file.
struct Location {
  const char* name;
  // Prepares dir and returns the store path to open there.
  std::function<fs::path(const fs::path& dir)> make;
  const char* problem;
  bool needsPermissions = false;  // root writes anywhere, so such a case cannot be set up
};

const Location kLocations[] = {
    {"folder_path_runs_through_a_file",
     [](const fs::path& dir) {
       WriteBytes(dir / "plain", "not a folder");
       return dir / "plain" / "store.db";
     },
     "cannot create its folder"},
    {"store_path_is_a_folder",
     [](const fs::path& dir) {
       fs::create_directories(dir / "store.db");
       // The file inside makes the folder non-empty, and it would show up in the listing as moved
       // or missing if the folder were touched.
       WriteBytes(dir / "store.db" / "keep", "keep");
       return dir / "store.db";
     },
     "not a regular file"},
    {"read_only_folder",
     [](const fs::path& dir) {
       fs::create_directories(dir / "locked");
       // Without write permission no file can be created in the folder, while read and execute
       // still let Listing walk it.
       fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
       return dir / "locked" / "store.db";
     },
     "cannot create: Permission denied", true},
    {"damaged_file_in_read_only_folder",
     [](const fs::path& dir) {
       fs::create_directories(dir / "locked");
       WriteBytes(dir / "locked" / "store.db", Garbage(4096, 20));
       fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
       return dir / "locked" / "store.db";
     },
     "cannot set it aside", true},
};

class UnusableLocation : public testing::TestWithParam<Location> {};

TEST_P(UnusableLocation, GivesAnErrorNamingTheFileInsteadOfAStore) {
  const Location& l = GetParam();
  if (l.needsPermissions && geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempDir dir;
  const fs::path file = l.make(dir.path());
  // Taken after make, so the files and folders of the case itself count as the expected state.
  const std::vector<std::string> before = Listing(dir.path());

  auto result = OpenStore(file);

  EXPECT_EQ(result.store, nullptr);
  EXPECT_THAT(result.message, HasSubstr(Quoted(file)));
  EXPECT_THAT(result.message, HasSubstr(l.problem));
  EXPECT_EQ(Listing(dir.path()), before) << "nothing may be moved or left behind";
}

INSTANTIATE_TEST_SUITE_P(Paths, UnusableLocation, testing::ValuesIn(kLocations),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
