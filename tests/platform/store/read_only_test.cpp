// Stores that may only be read: a tool that reads, and a file the player cannot write.
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/store/sqlite_store.h"
#include "tests/common/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using courier::testing::ReadBytes;
using courier::testing::TempDir;
using platform::OpenStore;
using platform::SqliteStore;
using testing::HasSubstr;

// Every path under dir with its bytes: what a reader must leave exactly as it was.
std::vector<std::pair<std::string, std::string>> Snapshot(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // Folders are recorded with empty contents, so a newly created folder is noticed as well as a
    // new or changed file.
    files.emplace_back(e.path(), e.is_regular_file() ? ReadBytes(e.path()) : "");
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A store left as a killed game leaves it: the last writes only in its log.
void WriteAndDieWithoutClosing(const fs::path& file) {
  // A child is needed because the store must end without being closed while the test itself goes
  // on. The exit status tells the parent whether both writes returned.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      SqliteStore store(file);
      store.SetInt("Cash", 150);
      store.SetInt("level", 2);
      _exit(0);  // the store's destructor never runs: no checkpoint, the log stays
    } catch (...) {
      _exit(2);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Coins is written by a store that closes properly, so it is in the main file, while Cash and
// level are only in the log. A reader that ignored the log would return Coins alone.
TEST(ReadOnlyStore, ReadsEverythingIncludingTheLogAndChangesNothing) {
  TempDir dir;
  const fs::path file = dir.path() / "store.db";
  {
    SqliteStore store(file);
    store.SetInt("Coins", 7);
  }
  WriteAndDieWithoutClosing(file);
  ASSERT_TRUE(fs::exists(file.string() + "-wal"));
  const auto before = Snapshot(dir.path());

  auto reader = OpenStore(file, {.readOnly = true});
  ASSERT_NE(reader.store, nullptr) << reader.message;
  EXPECT_EQ(reader.message, "");
  using Entries = std::vector<std::pair<std::string, int32_t>>;
  // The entries come sorted by key with capitals before small letters, so "level" follows "Coins".
  EXPECT_EQ(reader.store->All(), (Entries{{"Cash", 150}, {"Coins", 7}, {"level", 2}}));
  EXPECT_THROW(reader.store->SetInt("Cash", 1), platform::StoreError);
  reader.store.reset();

  // The snapshot includes the log, so this also shows that the reader did not fold it into the
  // main file. The writer opened next must still find Cash at 150.
  EXPECT_EQ(Snapshot(dir.path()), before);
  auto writer = OpenStore(file);
  ASSERT_NE(writer.store, nullptr) << writer.message;
  EXPECT_EQ(writer.store->GetInt("Cash", 0), 150);
}

TEST(ReadOnlyStore, RefusesAMissingFileOrOneInUseWithoutMakingAnything) {
  TempDir dir;
  const fs::path missing = dir.path() / "save" / "store.db";
  auto none = OpenStore(missing, {.readOnly = true});
  EXPECT_EQ(none.store, nullptr);
  EXPECT_THAT(none.message, HasSubstr("no such file"));
  EXPECT_TRUE(fs::is_empty(dir.path())) << "neither the folder nor the file is created";

  // The game is another process: that is where its locks live.
  const fs::path file = dir.path() / "store.db";
  // The child uses ready to say that the store is open and written; the parent closes done to let
  // it continue. This keeps the store in use for the whole time the reader tries to open it.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    close(ready[0]);
    // The read on done ends only when every copy of its write end is closed, so the child must
    // close its own copy or it would wait forever.
    close(done[1]);
    try {
      SqliteStore store(file);
      store.SetInt("Cash", 5);
      char c = 1;
      if (write(ready[1], &c, 1) != 1) _exit(3);
      if (read(done[0], &c, 1) < 0) _exit(4);  // returns when the parent closes its end
      store.SetInt("Cash", 6);
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  // Without this the parent would hold a write end of ready itself, and its read would hang if the
  // child died before reporting.
  close(ready[1]);
  close(done[0]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  auto reader = OpenStore(file, {.readOnly = true});
  // Releases the child, which then writes 6. It comes before waitpid, since the child does not
  // exit until this end is closed.
  close(done[1]);
  int status = 0;
  waitpid(game, &status, 0);
  close(ready[0]);
  EXPECT_EQ(reader.store, nullptr);
  EXPECT_THAT(reader.message, HasSubstr("another program has it open"));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game went on writing";
  // Reads 6 rather than 5, so the write made after the refused open did arrive.
  EXPECT_EQ(SqliteStore(file).GetInt("Cash", 0), 6);
}

// Runs body where permissions bind: as root, in a child that becomes the unprivileged user
// "nobody" and owns dir. Returns what body reports (empty when all is well).
std::string AsUnprivilegedUser(const fs::path& dir, const std::function<std::string()>& body) {
  // An ordinary user is already bound by permissions, so body runs directly in this process.
  if (geteuid() != 0) return body();
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) return "no user \"nobody\" to drop to";
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (lchown(e.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return "cannot chown";
  }
  // The iterator above does not yield dir itself, and the new user must own it to be able to
  // create or rename files there.
  if (chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return "cannot chown";
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::string report;
    // The order matters: groups and group id go first, because after setuid the process no longer
    // has the right to change them.
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
      report = "cannot drop privileges";
    } else {
      report = body();
    }
    const ssize_t written = write(fds[1], report.data(), report.size());
    _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string report;
  char buffer[512];
  // Reads until the child closes its end, and only then waits for it. Waiting first could block
  // both sides if a report were larger than the pipe can hold.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child that died without writing would leave an empty report, which means success, so the
  // added text turns that into a failure.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (the child failed)";
  return report;
}

TEST(ReadOnlyStore, AFileThePlayerCannotWriteIsRefusedAndKeptButCanStillBeRead) {
  TempDir dir;
  const fs::path file = dir.path() / "store.db";
  {
    SqliteStore store(file);
    store.SetInt("Cash", 150);
  }
  // Only the file loses write permission; its folder stays writable. Moving the file aside would
  // therefore be possible, and the test shows that it is not done.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto before = Snapshot(dir.path());

  // Failures are returned as text because the body may run in a forked child, where a failed
  // EXPECT would not reach the parent's test result.
  const std::string report = AsUnprivilegedUser(dir.path(), [&]() -> std::string {
    auto game = OpenStore(file);
    if (game.store) return "the game opened a file it cannot write";
    if (!game.setAside.empty()) return "set aside: " + game.message;
    if (game.message.find("cannot write") == std::string::npos ||
        game.message.find("Permission denied") == std::string::npos) {
      return "unclear message: " + game.message;
    }
    auto reader = OpenStore(file, {.readOnly = true});
    if (!reader.store) return "a reader cannot read it: " + reader.message;
    if (reader.store->GetInt("Cash", 0) != 150) return "a reader sees the wrong value";
    return "";
  });
  EXPECT_EQ(report, "");
  // The snapshot holds paths and bytes but no owners, so the change of ownership made when running
  // as root does not count as a difference.
  EXPECT_EQ(Snapshot(dir.path()), before) << "nothing moved, created or changed";
}

}  // namespace
