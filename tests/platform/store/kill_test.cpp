#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/store/sqlite_store.h"
#include "tests/common/temp_dir.h"

namespace {

using courier::testing::TempDir;
using platform::OpenStore;
using platform::SqliteStore;

std::string Key(int round, int32_t i) {
  return "round" + std::to_string(round) + "/" + std::to_string(i);
}

// Runs in the forked child: writes key i = i and reports each i once SetInt has returned.
[[noreturn]] void WriteAndReport(const std::filesystem::path& file, int round, int reportFd) {
  try {
    SqliteStore store(file);
    for (int32_t i = 0; i < (1 << 22); ++i) {
      store.SetInt(Key(round, i), i);
      if (write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
    }
  } catch (...) {
    _exit(2);
  }
  _exit(0);  // past the kill point; the parent reports this as a failure
}

// Reads reports into last until it reaches `until` or the pipe closes.
void ReadReports(int fd, int32_t until, int32_t& last) {
  while (last < until) {
    int32_t i;
    char* p = reinterpret_cast<char*>(&i);
    size_t got = 0;
    while (got < sizeof i) {
      const ssize_t n = read(fd, p + got, sizeof i - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      got += static_cast<size_t>(n);
    }
    ASSERT_EQ(i, last + 1) << "reports out of order";
    last = i;
  }
}

// The child is killed at an arbitrary point of its write loop, several times on the same file so
// that each run also starts from a log left by a killed writer.
TEST(SqliteStoreKill, EveryReturnedWriteSurvivesTheWriterBeingKilled) {
  TempDir dir;
  const auto file = dir.path() / "store.db";
  constexpr int kRounds = 3;
  constexpr int32_t kReportsBeforeKill = 400;  // well short of the child's loop
  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteAndReport(file, round, fds[1]);
    }
    close(fds[1]);

    int32_t last = -1;
    ReadReports(fds[0], kReportsBeforeKill, last);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Writes reported between the last read and the kill count as returned too.
    ReadReports(fds[0], INT32_MAX, last);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "writer ended by itself, status " << status;
    ASSERT_GE(last, kReportsBeforeKill);

    auto opened = OpenStore(file);
    ASSERT_NE(opened.store, nullptr) << opened.message;
    EXPECT_EQ(opened.message, "");
    int32_t missing = 0;
    for (int32_t i = 0; i <= last; ++i) {
      if (opened.store->GetInt(Key(round, i), -1) != i) ++missing;
    }
    EXPECT_EQ(missing, 0) << "of " << last + 1 << " returned writes in round " << round;
  }
}

}  // namespace
