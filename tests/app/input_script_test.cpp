/*
 * Feeds small text scripts to InputScript, first to its parser alone and then against a running
 * game. Parse turns lines of time and event into a sorted list and collects errors as "file:line:
 * message". Apply then plays the events up to a given time, and a target that is missing at that
 * point is reported without stopping the rest.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/input_script.h"
#include "platform/core/errors.h"
#include "tests/common/game_fixture.h"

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
              "6 press2\n"
              "7 pause\n",
              "drive.txt", errors));
  EXPECT_TRUE(errors.empty());
  // The comment line and the blank line yield no event. Sorting puts "0 down" ahead of "2.5 up",
  // so the call written for second 5 ends up at index 4.
  ASSERT_EQ(s.events().size(), 7u);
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
      {"1 jump",
       "unknown event \"jump\" (down, up, press2, pause, key, keydown, keyup, click, call)"},
      {"1 down now", "down takes no arguments"},
      {"1 pause 2", "pause takes no arguments"},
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
    // A good line goes first, so the expected number 2 proves that lines are counted from the top
    // of the text and that only the bad one is reported.
    EXPECT_FALSE(s.Parse(std::string("0 down\n") + c.line + "\n", "bad.txt", errors)) << c.line;
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0], std::string("bad.txt:2: ") + c.error);
  }
}

TEST(InputScript, EventThatFindsNoTargetIsReportedWithFileAndLineAndTheRunGoesOn) {
  struct Case {
    const char* line;
    const char* error;  // empty: none
  };
  const Case cases[] = {
      {"0 click Nowhere", "play.txt:1: no object at \"Nowhere\""},
      {"0 click Canvas/CashLabel", "play.txt:1: \"Canvas/CashLabel\" has no Button"},
      {"0 call Selector Vanish", "play.txt:1: no operation \"Vanish\" on \"Selector\""},
      {"0 click Canvas/Next", ""},
  };
  for (const Case& c : cases) {
    // Each case gets its own game, so a click that works cannot change the scene the next case
    // looks at.
    testing::GameFixture game;
    game.UseScenes({"economy/skins.json"});
    game.Load(0);
    game.Step();
    InputScript s;
    std::vector<std::string> errors;
    ASSERT_TRUE(s.Parse(std::string(c.line) + "\n1 down\n", "play.txt", errors)) << c.line;
    // The capture starts after loading and parsing, so the lines compared below come from Apply
    // alone.
    const platform::ErrorCapture reported;
    // Applying up to 1.0 includes the event at exactly 1, the "down" that must still run after a
    // failed event at 0.
    s.Apply(game.world(), game.runtime().input(), 1.0);
    EXPECT_TRUE(game.runtime().input().primaryHeld()) << c.line << ": the next event still runs";
    if (*c.error) {
      EXPECT_THAT(reported.lines(), ::testing::ElementsAre(c.error)) << c.line;
    } else {
      EXPECT_TRUE(reported.lines().empty()) << c.line;
    }
  }
}

}  // namespace
}  // namespace courier
