/*
 * Checks that a content folder which passed is accepted again, that a changed one is checked anew,
 * and that its fingerprint follows changes to its files. The fixture gives each test its own copy
 * of the content to edit, with the cache variable pointed beside it. One test opens the folder
 * sound, broken and restored in turn; the other runs once per listed change and compares
 * fingerprints from before and after it.
 */
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "app/check_record.h"
#include "app/classes.h"
#include "app/content_loading.h"
#include "tests/common/temp_dir.h"

namespace courier {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// A copy of the game's content and a cache folder of its own.
class CheckRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterClasses();
    // Without the recursive option only top-level files would be copied, leaving out the scenes
    // and templates edited below.
    fs::copy(DefaultContentFolder(), content(), fs::copy_options::recursive);
    setenv("XDG_CACHE_HOME", (temp.path() / "cache").c_str(), 1);
  }
  void TearDown() override { unsetenv("XDG_CACHE_HOME"); }
  [[nodiscard]] fs::path content() const { return temp.path() / "content"; }
  [[nodiscard]] fs::path level() const { return content() / "scenes" / "level2.json"; }

  TempDir temp;
};

TEST_F(CheckRecord, AFolderThatPassedIsCheckedAgainOnceAFileChanges) {
  ASSERT_NE(OpenCheckedContent(content()), nullptr);
  EXPECT_TRUE(fs::exists(CheckRecordFile(content())));
  ASSERT_NE(OpenCheckedContent(content()), nullptr) << "passes again from the record";

  const std::string sound = ReadBytes(level());
  WriteBytes(level(),
             "{\"name\": \"Broken\", \"objects\": [{\"components\": [{\"type\": \"Nope\"}]}]}");
  // The record from the earlier pass must not let the changed folder through.
  EXPECT_EQ(OpenCheckedContent(content()), nullptr);
  EXPECT_EQ(OpenCheckedContent(content()), nullptr) << "a failed check is never recorded";

  WriteBytes(level(), sound);
  EXPECT_NE(OpenCheckedContent(content()), nullptr);
}

struct Change {
  const char* name;
  std::function<void(const fs::path& content)> apply;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Change.
void PrintTo(const Change& c, std::ostream* os) {
  *os << c.name;
}

class FingerprintChanges : public CheckRecord, public ::testing::WithParamInterface<Change> {};

TEST_P(FingerprintChanges, WhenAnyFileOfTheFolderDoes) {
  const std::string before = ContentFingerprint(content());
  // Two empty fingerprints would compare equal and make the next check meaningless.
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(ContentFingerprint(content()), before) << "the same while nothing changes";
  GetParam().apply(content());
  EXPECT_NE(ContentFingerprint(content()), before);
}

INSTANTIATE_TEST_SUITE_P(
    ContentCheck, FingerprintChanges,
    ::testing::Values(Change{"TemplateGrows",
                             [](const fs::path& c) {
                               const fs::path t = c / "templates" / "parcel.json";
                               // A trailing newline is JSON whitespace, so the file grows by one
                               // byte while its content means the same.
                               WriteBytes(t, ReadBytes(t) + "\n");
                             }},
                      Change{"SceneRewrittenAtTheSameSize",
                             [](const fs::path& c) {
                               const fs::path s = c / "scenes" / "level1.json";
                               const std::string bytes = ReadBytes(s);
                               const auto time = fs::last_write_time(s);
                               WriteBytes(s, bytes);
                               // Size and bytes stay as they were; setting the time explicitly,
                               // one second past the saved one, makes it differ even where file
                               // times are coarse.
                               fs::last_write_time(s, time + std::chrono::seconds(1));
                             }},
                      Change{"FileAdded",
                             [](const fs::path& c) {
                               WriteBytes(c / "templates" / "new.json", "{}");
                             }},
                      Change{"FileRemoved",
                             [](const fs::path& c) { fs::remove(c / "templates" / "bush.json"); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace courier
