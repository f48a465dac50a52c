#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/check_record.h"
#include "app/classes.h"
#include "app/content_loading.h"
#include "platform/core/errors.h"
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

// An edit that keeps the file's size and puts its time back, as touch -r, cp -p, rsync -t and
// tar x leave a file: the level no longer parses, and the game must not play it from the record.
void BreakKeepingSizeAndTime(const fs::path& file) {
  std::string bytes = ReadBytes(file);
  const auto time = fs::last_write_time(file);
  bytes[bytes.find('{')] = 'X';
  WriteBytes(file, bytes);
  fs::last_write_time(file, time);
}

TEST_F(CheckRecord, AnEditThatKeepsSizeAndTimeIsCheckedAgain) {
  ASSERT_NE(OpenCheckedContent(content()), nullptr);
  BreakKeepingSizeAndTime(content() / "scenes" / "level1.json");
  platform::ErrorCapture errors;
  EXPECT_EQ(OpenCheckedContent(content()), nullptr);
  ASSERT_FALSE(errors.lines().empty());
  EXPECT_NE(errors.lines()[0].find("level1.json"), std::string::npos) << errors.lines()[0];
}

TEST_F(CheckRecord, WarningsAreRecordedAndSaidAgainAtEveryStart) {
  // A scene file the scene list leaves out: a warning of opening the folder, so the start from
  // the record finds it itself as well, and must still say it once.
  WriteBytes(content() / "scenes" / "draft.json", ReadBytes(level()));
  std::vector<std::string> first, second;
  {
    platform::ErrorCapture errors;
    ASSERT_NE(OpenCheckedContent(content()), nullptr);
    first = errors.lines();
  }
  ASSERT_FALSE(first.empty());
  const std::optional<std::vector<std::string>> recorded =
      PassedBefore(content(), ContentFingerprint(content()));
  ASSERT_TRUE(recorded) << "a pass with warnings is recorded";
  EXPECT_EQ(*recorded, first);
  {
    platform::ErrorCapture errors;
    ASSERT_NE(OpenCheckedContent(content()), nullptr);
    second = errors.lines();
  }
  EXPECT_EQ(second, first);
}

struct Change {
  const char* name;
  std::function<void(const fs::path& content)> apply;
  bool changes = true;  // false: the same bytes, so the record still holds
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Change.
void PrintTo(const Change& c, std::ostream* os) {
  *os << c.name;
}

class FingerprintChanges : public CheckRecord, public ::testing::WithParamInterface<Change> {};

TEST_P(FingerprintChanges, WhenWhatAnyFileHoldsDoes) {
  const std::string before = ContentFingerprint(content());
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(ContentFingerprint(content()), before) << "the same while nothing changes";
  GetParam().apply(content());
  EXPECT_EQ(ContentFingerprint(content()) != before, GetParam().changes);
}

INSTANTIATE_TEST_SUITE_P(
    ContentCheck, FingerprintChanges,
    ::testing::Values(
        Change{"TemplateGrows",
               [](const fs::path& c) {
                 const fs::path t = c / "templates" / "parcel.json";
                 WriteBytes(t, ReadBytes(t) + "\n");
               }},
        Change{"SceneRewrittenWithTheSameBytesLater",
               [](const fs::path& c) {
                 const fs::path s = c / "scenes" / "level1.json";
                 const std::string bytes = ReadBytes(s);
                 const auto time = fs::last_write_time(s);
                 WriteBytes(s, bytes);
                 fs::last_write_time(s, time + std::chrono::seconds(1));
               },
               false},
        Change{"SceneEditedKeepingSizeAndTime",
               [](const fs::path& c) { BreakKeepingSizeAndTime(c / "scenes" / "level1.json"); }},
        Change{"FileAdded",
               [](const fs::path& c) { WriteBytes(c / "templates" / "new.json", "{}"); }},
        Change{"FileRemoved",
               [](const fs::path& c) { fs::remove(c / "templates" / "bush.json"); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace courier
