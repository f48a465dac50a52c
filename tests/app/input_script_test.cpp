#include <gtest/gtest.h>

#include "app/input_script.h"

namespace courier {
namespace {

TEST(InputScript, ParsesEventsAndSortsThemByTime) {
  InputScript s;
  std::vector<std::string> errors;
  ASSERT_TRUE(
      s.Parse("# drive a little\n"
              "2.5 up\n"
              "0 down   # hold from the start\n"
              "\n"
              "3 key G\n"
              "4 click Hud/Failed/Retry\n"
              "5 call Shop/Selection BuyGunButton 1\n"
              "6 press2\n",
              "drive.txt", errors));
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(s.events().size(), 6u);
  EXPECT_EQ(s.events()[0].kind, "down");
  EXPECT_EQ(s.events()[1].kind, "up");
  EXPECT_EQ(s.events()[4].a, "Shop/Selection");
  EXPECT_EQ(s.events()[4].b, "BuyGunButton");
  EXPECT_EQ(s.events()[4].arg, "1");
}

TEST(InputScript, ReportsEveryBadLineWithFileAndLine) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"soon down", "\"soon\" is not a time in seconds"},
      {"-1 down", "\"-1\" is not a time in seconds"},
      {"1", "an event is missing after the time"},
      {"1 jump", "unknown event \"jump\" (down, up, press2, key, keydown, keyup, click, call)"},
      {"1 down now", "down takes no arguments"},
      {"1 key", "key needs one key"},
      {"1 key Ctrl", "unknown key \"Ctrl\""},
      {"1 keydown", "keydown needs one key"},
      {"1 keyup Hyper", "unknown key \"Hyper\""},
      {"1 click", "click needs one object path"},
      {"1 call Path", "call needs an object path, an operation and at most one argument"},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::vector<std::string> errors;
    EXPECT_FALSE(s.Parse(std::string("0 down\n") + c.line + "\n", "bad.txt", errors)) << c.line;
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0], std::string("bad.txt:2: ") + c.error);
  }
}

}  // namespace
}  // namespace courier
