/*
 * Runs the font lookup with and without a given font, each on the system's font setup and on an
 * empty one. The setup is switched through an environment variable that holds for the whole
 * process, so a scoped object changes it for one row and puts it back before the next.
 */
#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/device/font_lookup.h"
#include "tests/common/temp_dir.h"

namespace platform {
namespace {

// FONTCONFIG_FILE for the life of the object: an empty setup stands for a system without fonts.
class FontconfigSetup {
 public:
  // Remembers the current value first. An empty path leaves the variable alone, so the lookup then
  // sees the system's own setup.
  explicit FontconfigSetup(const std::filesystem::path& file) {
    if (const char* before = getenv("FONTCONFIG_FILE")) before_ = before;
    if (!file.empty()) setenv("FONTCONFIG_FILE", file.c_str(), 1);
  }
  // Puts the old value back. Where there was none the variable is removed, since an empty value is
  // not the same as no value.
  ~FontconfigSetup() {
    if (before_.empty()) {
      unsetenv("FONTCONFIG_FILE");
    } else {
      setenv("FONTCONFIG_FILE", before_.c_str(), 1);
    }
  }

 private:
  // A copy, because setenv may invalidate the text that getenv pointed to.
  std::string before_;
};

TEST(FontLookup, TakesTheGivenFontElseTheSystemsDejaVuSansElseNone) {
  courier::testing::TempDir dir;
  const std::filesystem::path noFonts = dir.path() / "no-fonts.conf";
  // A valid setup that names no font folder, so a search through it has nowhere to look.
  courier::testing::WriteBytes(noFonts, "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
  // This file is not created: a given path is expected back as it is, whether or not it exists.
  const std::filesystem::path own = dir.path() / "Own.ttf";
  struct Case {
    const char* what;
    std::filesystem::path preferred;
    std::filesystem::path setup;  // empty: the system's
    const char* fileName;         // of the font found; "" for none
  };
  // The two setups take turns, so an answer kept from the row before would show.
  const Case cases[] = {
      {"given, on a system with fonts", own, {}, "Own.ttf"},
      {"given, on a system without fonts", own, noFonts, "Own.ttf"},
      {"none given: the system's", {}, {}, "DejaVuSans.ttf"},
      {"none given, no fonts at all", {}, noFonts, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FontconfigSetup setup(c.setup);
    const std::filesystem::path found = FindFont(c.preferred);
    EXPECT_EQ(found.filename().string(), c.fileName);
    if (!c.preferred.empty()) {
      // The whole path has to match, not just the file name.
      EXPECT_EQ(found, c.preferred);
    } else if (*c.fileName) {
      EXPECT_TRUE(std::filesystem::is_regular_file(found)) << found;
    }
  }
}

}  // namespace
}  // namespace platform
