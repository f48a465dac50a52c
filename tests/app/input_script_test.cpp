/*
 * Checks the text form of input scripts from parsing to playing. Parse turns lines into timed
 * events, with optional seed and store lines, and reports what it refuses by file and line; Apply
 * runs the events on a game up to a given time. Recordings use the same form, so they are fed back
 * to Parse here. Inside namespace courier, plain testing is the project's own namespace, so
 * GoogleTest's names need the leading colons.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/input_recorder.h"
#include "app/input_script.h"
#include "platform/core/errors.h"
#include "tests/common/game_fixture.h"
#include "tests/common/temp_dir.h"

namespace courier {
namespace {

TEST(InputScript, ParsesEventsAndSortsThemByTime) {
  InputScript s;
  std::vector<std::string> errors;
  // Nine lines give seven events, since the comment and the blank line give none. The up at 2.5 is
  // written before the down at 0 but must come out after it, and the call at 5 becomes event 4.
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
  // Some numbers sit just past an edge: 2147483648 is 2^31, one more than a store value may be.
  // The seed -3 must be refused, not wrapped round to a huge unsigned number.
  const Case cases[] = {
      {"soon down", "\"soon\" is not a time in seconds"},
      {"-1 down", "\"-1\" is not a time in seconds"},
      {"1", "an event is missing after the time"},
      {"1 jump",
       "unknown event \"jump\" (down, up, press2, pause, key, keydown, keyup, click, call, end)"},
      {"1 down now", "down takes no arguments"},
      {"1 pause 2", "pause takes no arguments"},
      {"1 key", "key needs one key"},
      {"1 key Ctrl", "unknown key \"Ctrl\""},
      {"1 keydown", "keydown needs one key"},
      {"1 keyup Hyper", "unknown key \"Hyper\""},
      {"1 click", "click needs one object path"},
      {"1 call Path", "call needs an object path, an operation and at most one argument"},
      {"1 call Shop/Selection BuyGunButton two", "the argument \"two\" is not a number"},
      {"1 call Shop/Selection BuyGunButton 9999999999",
       "the argument \"9999999999\" is out of range (-2^31 to 2^31-1)"},
      {"1 end now", "end takes no arguments"},
      {"seed", "seed needs one whole number, 0 to 2^64-1"},
      {"seed -3", "seed needs one whole number, 0 to 2^64-1"},
      {"store Cash 5", "store needs an object of keys and whole numbers, as {\"Cash\": 5}"},
      {"store {\"\": 5}", "store: an empty key \"\""},
      {"store {\"Cash\": 2147483648}", "store: \"Cash\" needs a whole number from -2^31 to 2^31-1"},
      {"store {\"Cash\": 1.5}", "store: \"Cash\" needs a whole number from -2^31 to 2^31-1"},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::vector<std::string> errors;
    EXPECT_FALSE(s.Parse(std::string("0 down\n") + c.line + "\n", "bad.txt", errors)) << c.line;
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0], std::string("bad.txt:2: ") + c.error);
  }
}

// The values include both ends of the int range; the lowest is written as -2147483647 - 1 because
// 2147483648 does not fit an int. The seed is the highest 64-bit value, 2^64-1.
TEST(InputScript, HowARecordingStartedReadsBackAsWritten) {
  // Keys as the content may name them: blanks, '#', quotes and letters beyond ASCII.
  const InputScript::StoreKeys keys = {{"Cash", 45},
                                       {"Gun_LockM1911", 0},
                                       {"red bus #2", -7},
                                       {"say \"hi\"\\", 2147483647},
                                       {"Bl\u00e5", -2147483647 - 1}};
  InputScript s;
  std::vector<std::string> errors;
  // The first event follows StoreLine directly, so StoreLine must end its own line. The '#' inside
  // a key must not be read as the start of a comment.
  ASSERT_TRUE(s.Parse("# recorded\nseed 18446744073709551615\n" + InputScript::StoreLine(keys) +
                          "0.5 down\n3.25 end\n",
                      "rec.txt", errors))
      << ::testing::PrintToString(errors);
  EXPECT_EQ(s.seed(), 18446744073709551615ull);
  ASSERT_TRUE(s.store());
  EXPECT_THAT(*s.store(), ::testing::UnorderedElementsAreArray(keys));
  // The end line sets this, 2.75 s after the last input, and lastTime counts it too.
  EXPECT_EQ(s.endTime(), 3.25);
  EXPECT_EQ(s.lastTime(), 3.25);

  InputScript plain;
  ASSERT_TRUE(plain.Parse("0 down\n", "plain.txt", errors));
  EXPECT_FALSE(plain.seed());
  EXPECT_FALSE(plain.store()) << "a script that says nothing leaves the store as it is";
  EXPECT_FALSE(plain.endTime());
}

TEST(InputScript, LimitsRefuseHugeScriptsAndCapTheErrorsPerFile) {
  {
    InputScript s;
    std::vector<std::string> errors;
    std::string bad;
    for (int i = 0; i < 25; ++i) bad += "soon down\n";
    EXPECT_FALSE(s.Parse(bad, "bad.txt", errors));
    ASSERT_EQ(errors.size(), InputScript::kMaxErrorsShown + 1);
    EXPECT_EQ(errors[19], "bad.txt:20: \"soon\" is not a time in seconds");
    EXPECT_EQ(errors.back(), "bad.txt: and 5 more");
  }
  {
    InputScript s;
    std::vector<std::string> errors;
    std::string many;
    // The <= writes 500001 valid lines, one too many, so the limit is the only thing to report.
    for (int i = 0; i <= InputScript::kMaxLines; ++i) many += "0 up\n";
    EXPECT_FALSE(s.Parse(many, "many.txt", errors));
    EXPECT_THAT(errors, ::testing::ElementsAre("many.txt: more than 500000 lines; an input script "
                                               "holds at most that many"));
  }
  testing::TempDir dir;
  const auto big = dir.path() / "big.txt";
  // The file is one long comment, so nothing but its size, one byte over the limit, can be
  // refused.
  testing::WriteBytes(big, std::string(InputScript::kMaxBytes + 1, '#'));
  InputScript s;
  std::vector<std::string> errors;
  EXPECT_FALSE(s.Load(big, errors));
  EXPECT_THAT(errors, ::testing::ElementsAre(big.string() +
                                             ": larger than 16 MiB; an input script holds at "
                                             "most that"));
}

// A session longer than a script may hold stops recording, says so once, and what was recorded
// still replays.
TEST(InputScript, ARecordingStopsGrowingAtWhatAScriptMayHold) {
  InputRecorder recorder;
  ASSERT_TRUE(recorder.Begin(7, {{"Cash", 5}}));
  const platform::ErrorCapture errors;
  // Offers 500001 events, with times up to 500000 * 0.01 = 5000 s. The seed, store and end lines
  // need room too, so the last events cannot all fit.
  for (int i = 0; i <= InputScript::kMaxLines; ++i) {
    recorder.Record(i * 0.01,
                    {i % 2 ? platform::PlayerAction::Release : platform::PlayerAction::Hold});
  }
  recorder.Tick(InputScript::kMaxLines * 0.01);
  EXPECT_TRUE(recorder.Finish());
  EXPECT_EQ(errors.lines().size(), 1u);
  InputScript replay;
  std::vector<std::string> parseErrors;
  EXPECT_TRUE(replay.Parse(recorder.text(), "long.txt", parseErrors))
      << (parseErrors.empty() ? "" : parseErrors[0]);
  // The end is at the last Tick, 5000 s, and not at the last event that found room, so the
  // recording keeps the length of the whole session.
  EXPECT_EQ(replay.endTime(), InputScript::kMaxLines * 0.01);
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
    // A new game for each case, so that no click or held press carries over to the next.
    testing::GameFixture game;
    game.UseScenes({"economy/skins.json"});
    game.Load(0);
    game.Step();
    InputScript s;
    std::vector<std::string> errors;
    // These lines parse without error: Parse is given no world in which to look up a target, so a
    // missing one shows only in Apply.
    ASSERT_TRUE(s.Parse(std::string(c.line) + "\n1 down\n", "play.txt", errors)) << c.line;
    const platform::ErrorCapture reported;
    // Time 1.0 takes in both lines, the one at 0 and the down at 1, so a held primary shows that
    // the failed event did not stop the rest.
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
