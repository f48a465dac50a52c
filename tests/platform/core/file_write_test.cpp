/*
 * Checks that writing through FileWrite or WriteFileWhole either replaces the target completely or
 * leaves its folder as it was. Each test works in a TempFolder of its own, reads the result back
 * with Read and counts directory entries with EntriesIn, so a leftover partial file shows up as
 * one entry too many. An empty string from a call means success, and any other string is the
 * reason it failed.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/file_write.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "courier-write-XXXXXX").string();
    // mkdtemp overwrites the X's in place, hence the local, writable string. If it fails, path_
    // stays empty.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    // With an error_code, a failed removal is reported there and not thrown out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  [[nodiscard]] const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t EntriesIn(const fs::path& folder) {
  // Counts one level only; the default-made iterator is the end.
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(FileWrite, ReplacesTheFileWholeKeepingItsPermissionsAndLeavesNothingBeside) {
  TempFolder folder;
  const fs::path file = folder.path() / "guide.md";
  std::ofstream(file) << "old";
  // This is 0640, which differs from the 0644 a new file gets under the common umask 022, so lost
  // permissions would show.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(WriteFileWhole(file, "new text"), "");
  EXPECT_EQ(Read(file), "new text");
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(EntriesIn(folder.path()), 1u);

  // Through a link, the link stays and its target gets the bytes.
  const fs::path link = folder.path() / "link.md";
  fs::create_symlink(file, link);
  EXPECT_EQ(WriteFileWhole(link, "through"), "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(file), "through");
}

TEST(FileWrite, AnOutputThatIsNotCommittedLeavesTheOldFileAsItWas) {
  TempFolder folder;
  const fs::path file = folder.path() / "dump.json";
  std::ofstream(file) << "the old dump";
  {
    // The inner scope destroys the writer before the folder is looked at.
    FileWrite out;
    ASSERT_EQ(out.Open(file), "");
    ASSERT_EQ(out.Write("half of a new"), "");
  }  // the program stopped here
  EXPECT_EQ(Read(file), "the old dump");
  EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

struct Unwritable {
  const char* name;
  std::function<fs::path(const fs::path& folder)> target;
  const char* why;  // what the first failing call says
};

TEST(FileWrite, SaysWhatFailedWithTheSystemsReason) {
  const Unwritable cases[] = {
      {"missing folder", [](const fs::path& f) { return f / "no" / "such" / "file"; },
       "cannot create a file in "},
      {"a folder", [](const fs::path& f) { return f; }, "cannot write: it is a folder"},
      {"a full disk", [](const fs::path&) { return fs::path("/dev/full"); },
       "cannot write: No space left on device"},
  };
  for (const Unwritable& c : cases) {
    TempFolder folder;
    FileWrite out;
    std::string why = out.Open(c.target(folder.path()));
    // The first message is kept and later calls are skipped, so a case may fail at any of the
    // three steps.
    if (why.empty()) why = out.Write("some bytes");
    if (why.empty()) why = out.Commit();
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    if (std::string(c.name) == "missing folder") {
      EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
    }
    EXPECT_EQ(EntriesIn(folder.path()), 0u) << c.name << ": nothing is left behind";
  }
}

}  // namespace
}  // namespace platform
