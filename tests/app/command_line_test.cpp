/*
 * Runs the courier command line with chosen arguments and judges each run by its exit status, its
 * captured text and the files it leaves or does not leave behind. Calls go through Courier(), and
 * most stores, input scripts and state dumps live under Temp(), one folder shared by the tests of
 * a process, so a file name used by one test must not be reused by another that expects it absent
 * or fresh. The first group covers the tools, flags, messages and refusals; the second plays
 * scenes without a window and reads the dumped state as text. The statuses expected are 0 for a
 * run that did its work, 1 for a refusal or failure, and 2 for a usage error.
 */
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/run_courier.h"
#include "tests/common/temp_dir.h"

namespace {

using Result = courier::testing::CourierResult;
using courier::testing::Streams;

// The captured text is in `out` whichever stream was asked for: with Both it holds standard output
// and standard error together, with StderrOnly it holds the error text. `env` takes words in the
// style of the env command, `-u NAME` to unset a variable and `NAME=value` to set one.
Result Courier(const std::string& args, Streams streams = Streams::Both,
               const std::string& env = "") {
  return courier::testing::RunCourier(args, streams, env);
}

// One folder for the stores, scripts and dumps of this run, removed when the program ends.
std::filesystem::path Temp(const std::string& name) {
  // The folder is made on the first call and shared by later ones. Only a path is returned and
  // nothing is created at it, which the tests that expect a missing file rely on.
  static const courier::testing::TempDir folder;
  return folder.path() / name;
}

// Ends with a slash, so callers append a bare file name.
const std::string kFixtures = std::string(COURIER_SOURCE_DIR) + "/tests/scenes/app/";

TEST(CommandLine, CheckPassesOnTheGamesContent) {
  const Result r = Courier("check " + std::string(COURIER_SOURCE_DIR) + "/content");
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST(CommandLine, CheckListsEveryProblemAndFails) {
  // One run has to report all five faults, so checking must go on after the first. Truck's unknown
  // component 0 must not keep its component 1 from being checked either.
  const Result r = Courier("check " + kFixtures + "broken_level.json");
  EXPECT_EQ(r.status, 1);
  // Each entry is only a part of the expected output. The first stops after two known types, so
  // types listed later can change without breaking it. The numbers in the paths count from 0:
  // /objects/2 is the third object.
  for (const char* line : {
           "broken_level.json: /objects/2 (Truck)/components/0 (Hovercraft)/type: unknown type "
           "\"Hovercraft\"; known: Animator, AudioSource,",
           "broken_level.json: /objects/0 (Road)/components/0 (MeshRenderer)/shape: no shape "
           "named \"triangle\"",
           "broken_level.json: /objects/1 (Gate)/components/0 (Volume)/isTrigger: expected bool, "
           "got a string",
           "broken_level.json: /objects/2 (Truck)/components/1 (Vehicle)/boxPlacement: no object "
           "named \"Nowhere\"",
           "broken_level.json: /objects/2 (Truck)/components/1 (Vehicle)/moneyPoint/0: no "
           "template named \"money_gold\"; did you mean \"run_money_gold\"?",
       }) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
  EXPECT_NE(r.out.find("problem(s)"), std::string::npos) << r.out;
  // The run above captured both streams and cannot tell them apart, so a second run looks at
  // standard output alone.
  EXPECT_EQ(Courier("check " + kFixtures + "broken_level.json", Streams::StdoutOnly).out, "")
      << "problems go to stderr with the summary";
}

TEST(CommandLine, CheckPrintsWarningsAndPasses) {
  const Result r = Courier("check " + kFixtures + "twin_names.json");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("twin_names.json: /objects/0 (Street)/children/1 (Lamp): warning: another "
                       "object under \"Street\" is named \"Lamp\""),
            std::string::npos)
      << r.out;
  // A warning is counted in the summary but leaves the status at 0; only problems make the check
  // fail.
  EXPECT_NE(r.out.find("ok, 1 numbered scene(s), 1 warning(s)"), std::string::npos) << r.out;
}

TEST(CommandLine, StoreToolsSetGetAndList) {
  // The commands below share this store and build on each other: the two writes must come before
  // the reads, and the refused writes come after the listing.
  const std::string store = "--store " + Temp("tools.db").string();
  EXPECT_EQ(Courier("store set Cash 150 " + store).status, 0);
  EXPECT_EQ(Courier("store set level 2 " + store).status, 0);
  const Result get = Courier("store get Cash " + store);
  EXPECT_EQ(get.status, 0);
  EXPECT_EQ(get.out, "150\n");
  const Result list = Courier("store list " + store);
  EXPECT_EQ(list.out, "Cash 150\nlevel 2\n");
  // An absent key is a failed lookup and gives 1, while a value that is no 32-bit number is a
  // usage error and gives 2.
  EXPECT_EQ(Courier("store get Coins " + store).status, 1) << "an absent key";
  EXPECT_EQ(Courier("store set Cash lots " + store).status, 2);
  EXPECT_EQ(Courier("store set Cash 99999999999 " + store).status, 2) << "beyond 32 bits";
  // The keys are written as shell words: an empty one, one of 256 characters, which is one too
  // many, and one with a tab in it. The last has only three characters, so it is refused for what
  // it contains and not for its length.
  for (const std::string& key :
       {std::string("''"), std::string(256, 'k'), std::string("\"$(printf 'a\\tb')\"")}) {
    const Result r = Courier("store set " + key + " 1 " + store);
    EXPECT_EQ(r.status, 2) << key.substr(0, 20) << "\n" << r.out;
    EXPECT_NE(r.out.find("keys have 1 to 255 characters"), std::string::npos) << r.out;
    EXPECT_LT(r.out.size(), 300u) << "a long key is not echoed whole";
  }
  // The longest key allowed, to pin the limit from its other side: 255 is accepted where 256 was
  // refused.
  EXPECT_EQ(Courier("store set " + std::string(255, 'k') + " 1 " + store).status, 0);
}

// A file given by mistake is never renamed or written: only a file that starts like a store, or
// the game's own default file, is set aside when damaged. The reading tools change nothing.
TEST(CommandLine, AFileThatIsNotAStoreIsRefusedAndLeftAsItIs) {
  // A folder of its own instead of Temp(), because the test lists it and expects exactly one file;
  // files of other tests would spoil that.
  const courier::testing::TempDir folder;
  const auto notes = folder.path() / "notes.txt";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the program opens it. The other scripts here are written the same way.
  std::ofstream(notes) << "my notes\n";
  // The last entry goes through the game itself and the others through the store tools, so both
  // ways of opening a store are held to the same refusal.
  for (const std::string command :
       {"store list", "store get Cash", "store set Cash 1", "--headless --frames 5"}) {
    const Result r = Courier(command + " --store " + notes.string());
    EXPECT_EQ(r.status, 1) << command << "\n" << r.out;
    EXPECT_NE(r.out.find("not a store"), std::string::npos) << command << "\n" << r.out;
    EXPECT_EQ(courier::testing::ReadBytes(notes), "my notes\n") << command;
    // Unchanged contents are not enough: a renamed copy or a side file next to the notes would
    // show up only in this listing.
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
      files.push_back(e.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"notes.txt"})
        << command << ": nothing created or moved beside it";
  }
}

TEST(CommandLine, ReadingToolsNeedAStoreAndNeverMakeOne) {
  // The parent folder is missing as well, so checking for it afterwards catches both a new store
  // and a folder made in preparation for one.
  const auto missing = Temp("missing") / "store.db";
  for (const std::string command : {"store list", "store get Cash"}) {
    const Result r = Courier(command + " --store " + missing.string());
    EXPECT_EQ(r.status, 1) << command << "\n" << r.out;
    EXPECT_NE(r.out.find("no such file"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path())) << command;
  }
}

TEST(CommandLine, UsageErrorsExitWithTwo) {
  EXPECT_EQ(Courier("--no-such-flag").status, 2);
  EXPECT_EQ(Courier("--headless --fps 0").status, 2);
  EXPECT_EQ(Courier("store").status, 2);
}

// Every flag is checked as text, before anything runs; a window case would otherwise play for
// its --quit-after second.
TEST(CommandLine, BadNumbersAndFlagsOfTheOtherModeAreUsageErrors) {
  // Names a known place for the store, so that if a bad flag got past parsing and the game ran,
  // the file would turn up where the last line of the test looks.
  const std::string store = " --store " + Temp("usage.db").string();
  // The large numbers sit on the edges of integer types. 9223372036854775808 is 2^63, one more
  // than a signed 64-bit number holds; 9223372036854775807 does fit, but is still above the 10^9
  // that the help gives as the limit for frames. 18446744073709551616 is 2^64, one past the
  // largest seed.
  const struct {
    std::string args;
    std::string message;
  } kCases[] = {
      {"--headless --frames 0", "--frames: must be a positive whole number"},
      {"--headless --frames 9223372036854775808", "--frames: must be a positive whole number"},
      {"--headless --frames 9223372036854775807", "--frames: must be a positive whole number"},
      {"--headless --frames 2.5", "--frames: must be a positive whole number"},
      {"--headless --seconds nan", "--seconds: must be a positive number of seconds"},
      {"--headless --seconds 1e300", "--seconds: must be a positive number of seconds"},
      {"--headless --seconds -1", "--seconds: must be a positive number of seconds"},
      {"--headless --seed -1", "--seed: must be a whole number from 0 to"},
      {"--headless --seed 18446744073709551616", "--seed: must be a whole number from 0 to"},
      {"--headless --fps 1001", "--fps: must be a positive whole number (at most 1000)"},
      {"--headless --autoplay=robot", "--autoplay: must be driver or player, not \"robot\""},
      {"--headless --render x --frame-every 0", "--frame-every: must be a positive whole number"},
      {"--headless --quit-after 1", "--quit-after excludes --headless"},
      {"--headless --record x.txt", "--record excludes --headless"},
      {"--quit-after nan", "--quit-after: must be 0 or a positive number of seconds"},
      {"--quit-after 1 --frames 5", "--frames requires --headless"},
      {"--quit-after 1 --seconds 5", "--seconds requires --headless"},
      {"--quit-after 1 --render frames", "--render requires --headless"},
      {"--quit-after 1 --frame-every 2", "--frame-every requires --headless"},
      {"--quit-after 1 --dump state.json", "--dump requires --headless"},
      {"--quit-after 1 --log-time", "--log-time requires --headless"},
  };
  for (const auto& c : kCases) {
    const Result r = Courier(c.args + store);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_LT(r.out.size(), 300u) << c.args << ": a short message\n" << r.out;
  }
  EXPECT_FALSE(std::filesystem::exists(Temp("usage.db"))) << "nothing ran";
}

// The refusal comes before anything is made for the window: no store, no record of checked
// content, no line from a library.
TEST(CommandLine, WithoutADisplayTheWindowSaysSoAndFails) {
  // SDL_VIDEODRIVER is unset too, since it could select a driver that needs no display. The cache
  // folder is redirected to a path that does not exist yet, so a record written there would be
  // seen below.
  const Result r =
      Courier("--quit-after 1 --store " + Temp("no-display.db").string(), Streams::Both,
              "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_CACHE_HOME=" +
                  Temp("no-display-cache").string());
  EXPECT_EQ(r.status, 1) << r.out;
  // Compared as a whole, with both streams captured, so one extra line from anywhere fails the
  // test.
  EXPECT_EQ(r.out, "no display; use --headless\n");
  EXPECT_FALSE(std::filesystem::exists(Temp("no-display.db")));
  EXPECT_FALSE(std::filesystem::exists(Temp("no-display-cache")));
}

// What a player reads first: every value named as the help's own words with its range, and
// nothing of the parser's kinds or of the developers' tools.
TEST(CommandLine, HelpNamesValuesAndRangesAndLeavesTheDevelopersToolsOut) {
  const Result help = Courier("--help", Streams::StdoutOnly);
  EXPECT_EQ(help.status, 0);
  for (const char* said :
       {"Usage: courier [OPTIONS] [SUBCOMMAND]", "--frames N", "1 to 10^9", "--fps N", "1 to 1000",
        "--seed N", "0 to 2^64-1", "--content DIR", "--scene N|NAME", "--autoplay[=player]",
        "--quiet", "--log ", "check", "store"}) {
    EXPECT_NE(help.out.find(said), std::string::npos) << said << "\n" << help.out;
  }
  // The search is for plain, case-sensitive substrings, so a capitalised word in a help text that
  // merely contains INT or TEXT would fail too. `--update` is a working flag of describe, yet its
  // help must not show it.
  for (const std::string args : {"--help", "store --help", "check --help", "describe --help"}) {
    const Result r = Courier(args, Streams::StdoutOnly);
    for (const char* kind :
         {"INT", "TEXT", "FLOAT", "UINT", ":DIR", "(1x)", "{", "Needs:", "Excludes:", "--update"}) {
      EXPECT_EQ(r.out.find(kind), std::string::npos) << args << ": " << kind << "\n" << r.out;
    }
  }
}

// Results on standard output, problems on standard error, for every command; debug lines only
// with --log; --quiet keeps the results back.
TEST(CommandLine, ResultsGoToStdoutProblemsToStderr) {
  const std::string store = " --store " + Temp("streams.db").string();
  ASSERT_EQ(Courier("store set Cash 7" + store).status, 0);
  // The rows share one store and run from top to bottom, so the row that expects Cash to be 7
  // stands before those that play on that store. The run of 30 frames reports 0.5 s because the
  // default rate is 60 frames a second: 30 / 60 = 0.5.
  const struct {
    std::string args;
    int status;
    std::string out;  // all of standard output, or a part of it after "~"
    std::string err;  // a part of standard error; "" when it must be empty
  } kCases[] = {
      {"--version", 0, "~courier ", ""},
      {"check " + std::string(COURIER_SOURCE_DIR) + "/content", 0, "~: ok, ", ""},
      {"check --quiet " + std::string(COURIER_SOURCE_DIR) + "/content", 0, "", ""},
      {"check " + kFixtures + "broken_level.json", 1, "", "problem(s)"},
      {"store get Cash" + store, 0, "7\n", ""},
      {"store get Coins" + store, 1, "", "no key"},
      {"--headless --scene 1 --frames 30" + store, 0, "scene 1 \"1\": not finished after 0.5 s\n",
       ""},
      {"--headless --quiet --scene 1 --frames 30" + store, 0, "", ""},
      {"--headless --log --autoplay --scene 1" + store, 0, "~Level Success\n", ""},
      {"--headless --scene 99" + store, 2, "", "--scene \"99\""},
  };
  for (const auto& c : kCases) {
    // Each row runs twice, once for each stream, so its command has to give the same result when
    // repeated on the same store.
    const Result out = Courier(c.args, Streams::StdoutOnly);
    const Result err = Courier(c.args, Streams::StderrOnly);
    EXPECT_EQ(out.status, c.status) << c.args << "\n" << err.out;
    // With the mark, "~courier " only asks that "courier " occurs somewhere. Without it the text
    // must match exactly, so an empty string demands that nothing was printed.
    if (!c.out.empty() && c.out[0] == '~') {
      EXPECT_NE(out.out.find(c.out.substr(1)), std::string::npos) << c.args << "\n" << out.out;
    } else {
      EXPECT_EQ(out.out, c.out) << c.args;
    }
    if (c.err.empty()) {
      EXPECT_EQ(err.out, "") << c.args;
    } else {
      EXPECT_NE(err.out.find(c.err), std::string::npos) << c.args << "\n" << err.out;
    }
  }
}

// A guide that cannot be updated says why and exits 1; a folder is not taken for a guide.
TEST(CommandLine, DescribeUpdateSaysWhyAGuideCannotBeUpdated) {
  const courier::testing::TempDir folder;
  const struct {
    std::string guide;
    std::string message;
  } kCases[] = {
      {folder.path().string(), ": a folder, not a guide"},
      {(folder.path() / "missing.md").string(),
       ": cannot open the file: No such file or directory"},
  };
  for (const auto& c : kCases) {
    const Result r = Courier("describe --update " + c.guide);
    EXPECT_EQ(r.status, 1) << r.out;
    // The path is expected exactly as it was given, and the reason must be the only line on either
    // stream.
    EXPECT_EQ(r.out, c.guide + c.message + "\n");
  }
}

// Found before anything is played (here before the display is even looked for), with the
// system's reason, and before a store is made.
TEST(CommandLine, ARecordingThatCannotBeWrittenIsRefusedBeforeTheFirstFrame) {
  const courier::testing::TempDir folder;
  const auto store = folder.path() / "never.db";
  // The three paths fail at different points: a missing parent folder, a folder where a file
  // should be, and /dev/full, which opens normally but fails on writing. The last is caught only
  // if something is really written before play.
  const struct {
    std::string path;
    std::string reason;
  } kCases[] = {
      {(folder.path() / "missing" / "rec.txt").string(), "No such file or directory"},
      {folder.path().string(), "it is a folder"},
      {"/dev/full", "No space left on device"},
  };
  for (const auto& c : kCases) {
    const Result r = Courier("--record " + c.path + " --store " + store.string(), Streams::Both,
                             "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.status, 1) << c.path << "\n" << r.out;
    EXPECT_NE(r.out.find(c.path + ": cannot write the recording: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
    // With the display variables unset, this message would appear if the display were looked for
    // before the recording was tried. Its absence proves the order.
    EXPECT_EQ(r.out.find("no display"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(store)) << c.path;
  }
}

}  // namespace

namespace {

// A file that cannot be opened gives an empty string, so a missing dump shows up as a failed
// search in the caller.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Headless, AutoplayCompletesTheFirstLevelAndDumpsTheState) {
  const auto dump = Temp("autoplay.json");
  const Result r = Courier("--headless --autoplay --seed 1 --log-time --store " +
                           Temp("autoplay.db").string() + " --dump " + dump.string());
  ASSERT_EQ(r.status, 0) << r.out;
  // The bracket closes the prefix that --log-time adds, so a bare "Level Success" line would not
  // match.
  EXPECT_NE(r.out.find("] Level Success"), std::string::npos) << "with the frame and time prefix";
  const std::string state = ReadFile(dump);
  EXPECT_NE(state.find("\"index\": 1"), std::string::npos) << "the loader opened level 1";
  EXPECT_NE(state.find("\"timeScale\": 1.0"), std::string::npos);
  EXPECT_NE(state.find("\"objects\""), std::string::npos);
}

TEST(Headless, InputScriptHoldingThroughTrafficFailsAndFreezes) {
  const auto script = Temp("hold.txt");
  std::ofstream(script) << "# hold from the first frame, never let go\n0 down\n";
  const auto dump = Temp("hold.json");
  // --log matters to the check below: it puts the debug lines in the output, and without them the
  // absence of "Level Success" would prove nothing.
  const Result r = Courier("--headless --log --scene 1 --seconds 60 --input " + script.string() +
                           " --store " + Temp("hold.db").string() + " --dump " + dump.string());
  // A failed level is a valid result of a scripted run, so the status is still 0; the failure is
  // read from the frozen time scale in the dump.
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Level Success"), std::string::npos);
  EXPECT_NE(ReadFile(dump).find("\"timeScale\": 0.0"), std::string::npos);
}

// The dumped object's entry, from its path to the end of its position.
std::string DumpedPosition(const std::string& dump, const std::string& path) {
  // Finds the object by its path, then takes the first "position" after it, which relies on the
  // dump writing the path before the position. For `"position": [1, 2, 3]` the result is
  // `"position": [1, 2, 3`, without the closing bracket. An unknown path gives an empty string.
  // Callers compare the text, so two positions are equal when their printed digits are.
  const size_t at = dump.find("\"path\": \"" + path + "\"");
  if (at == std::string::npos) return "";
  const size_t from = dump.find("\"position\"", at);
  return dump.substr(from, dump.find(']', from) - from);
}

// A crash, then SKIP LEVEL on the failed panel, then a press: the next level must drive.
TEST(Headless, SkipFromAFailedLevelOpensTheNextLevelRunning) {
  // Indexed by the loop's bool: 0 is the run that stays still after the skip, 1 the run that
  // drives.
  std::string positions[2];
  for (const bool driveAfterSkip : {false, true}) {
    const std::string name = driveAfterSkip ? "skip_drive" : "skip_still";
    const auto script = Temp(name + ".txt");
    // The hold from 0.1 to 8.9 s is what causes the crash, and the click at 9.0 s needs the failed
    // panel to be up by then. The 1800 frames last 30 s, which leaves time for the extra press at
    // 10 s to move the rig.
    std::ofstream(script) << "0.1 down\n8.9 up\n9.0 click HUD/FailedPanel/Card/NextButton\n"
                          << (driveAfterSkip ? "10.0 down\n10.5 up\n" : "");
    const auto dump = Temp(name + ".json");
    const Result r =
        Courier("--headless --scene 1 --frames 1800 --input " + script.string() + " --store " +
                Temp(name + ".db").string() + " --dump " + dump.string());
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string state = ReadFile(dump);
    EXPECT_NE(state.find("\"index\": 2"), std::string::npos) << "the next level is open";
    EXPECT_NE(state.find("\"timeScale\": 1.0"), std::string::npos) << "and not frozen";
    positions[driveAfterSkip] = DumpedPosition(state, "VehicleRig");
    // Without this, two runs that both lack the rig would only show up as an unexplained match of
    // empty strings.
    ASSERT_FALSE(positions[driveAfterSkip].empty());
  }
  EXPECT_NE(positions[0], positions[1]) << "holding after the skip moves the rig";
}

// Space or Enter held drives exactly as a held pointer does.
TEST(Headless, SpaceOrEnterHeldDrivesLikeThePointer) {
  struct Hold {
    const char* name;
    const char* script;
  };
  // Filled by the first pass and then the reference for the others, so the pointer case has to
  // stay first in the list.
  std::string pointer;
  for (const Hold& h : {Hold{"pointer", "0.5 down\n2.5 up\n"},
                        Hold{"space", "0.5 keydown Space\n2.5 keyup Space\n"},
                        Hold{"enter", "0.5 keydown Enter\n2.5 keyup Enter\n"}}) {
    const std::string name = std::string("hold_") + h.name;
    std::ofstream(Temp(name + ".txt")) << h.script;
    const auto dump = Temp(name + ".json");
    const Result r =
        Courier("--headless --scene 1 --frames 240 --input " + Temp(name + ".txt").string() +
                " --store " + Temp(name + ".db").string() + " --dump " + dump.string());
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string at = DumpedPosition(ReadFile(dump), "VehicleRig");
    if (pointer.empty()) {
      pointer = at;
    } else {
      EXPECT_EQ(at, pointer) << h.name;
    }
  }
  // The control run: the same times with a key that has no part in driving. Without it the
  // comparisons above would also hold if no input moved the rig at all.
  std::ofstream(Temp("hold_none.txt")) << "0.5 keydown G\n2.5 keyup G\n";
  ASSERT_EQ(Courier("--headless --scene 1 --frames 240 --input " + Temp("hold_none.txt").string() +
                    " --store " + Temp("hold_none.db").string() + " --dump " +
                    Temp("hold_none.json").string())
                .status,
            0);
  EXPECT_NE(DumpedPosition(ReadFile(Temp("hold_none.json")), "VehicleRig"), pointer)
      << "another key does not drive";
}

// The closing line names the scene, the result and when; a run the autoplay could not finish
// exits with 1.
struct OutcomeCase {
  // The flags to add after --headless. The word HOLD is replaced by the path of a script that
  // presses at 0 s and never lets go.
  const char* args;
  const char* lastLine;  // a regular expression for the whole last line of the output
  int status;
};

class HeadlessOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(HeadlessOutcome, EndsWithOneLineOnTheResult) {
  const auto hold = Temp("outcome_hold.txt");
  std::ofstream(hold) << "0 down\n";
  std::string args = GetParam().args;
  // Replaces the first HOLD only, and leaves arguments without one as they are.
  if (const size_t at = args.find("HOLD"); at != std::string::npos) {
    args.replace(at, 4, hold.string());
  }
  // The cases share outcome.db, so one may start on progress that an earlier one saved. Each names
  // its scene, so the scene opened does not depend on that.
  const Result r = Courier("--headless " + args + " --store " + Temp("outcome.db").string());
  EXPECT_EQ(r.status, GetParam().status) << r.out;
  // The search starts at the character before the final newline, so that newline is not taken for
  // the start of the last line. For "a\nb\n" it finds index 1 and leaves "b\n"; output of a single
  // line has no earlier newline and is taken whole.
  const size_t start = r.out.rfind('\n', r.out.size() - 2);
  const std::string last = r.out.substr(start == std::string::npos ? 0 : start + 1);
  EXPECT_TRUE(std::regex_match(last, std::regex(std::string(GetParam().lastLine) + "\n"))) << last;
  // The first and the last match are the same only if there is one. The case of no match at all is
  // already excluded by the expression above.
  EXPECT_EQ(r.out.find("scene "), r.out.rfind("scene ")) << "one closing line only\n" << r.out;
}

// The times allow none, one or two decimals, as in 12, 12.5 or 12.25, since the exact moment is
// not what is tested. Running out of a limit the caller set is no failure even for autoplay: scene
// 3 stops after 5 s with status 0, unlike a run that reaches the default cap.
INSTANTIATE_TEST_SUITE_P(
    Runs, HeadlessOutcome,
    ::testing::Values(
        OutcomeCase{"--scene 1 --autoplay", R"(scene 1 "1": complete at \d+(\.\d\d?)? s)", 0},
        OutcomeCase{"--scene 1 --autoplay=player --seed 3",
                    R"(scene 1 "1": complete at \d+(\.\d\d?)? s)", 0},
        OutcomeCase{"--scene 2 --input HOLD", R"(scene 2 "2": failed at \d+(\.\d\d?)? s)", 0},
        OutcomeCase{"--scene 2 --input HOLD --seconds 30",
                    R"(scene 2 "2": failed at \d+(\.\d\d?)? s)", 0},
        OutcomeCase{"--scene 3 --autoplay --seconds 5", R"(scene 3 "3": not finished after 5 s)",
                    0},
        OutcomeCase{"--scene 3 --frames 90", R"(scene 3 "3": not finished after 1.5 s)", 0}));

// A script runs to its last event, past the 600 s cap if it must, and a recording's end is
// where the run stops.
TEST(Headless, AScriptRunsToItsLastEventAndStopsAtItsEnd) {
  const auto late = Temp("late.txt");
  std::ofstream(late) << "0 down\n650 press2\n";  // the crash freezes the game long before
  const auto dump = Temp("late.json");
  // At 10 frames a second, 650 s take 6500 frames instead of the 39000 needed at 60.
  Result r = Courier("--headless --scene 2 --fps 10 --input " + late.string() + " --store " +
                     Temp("late.db").string() + " --dump " + dump.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(ReadFile(dump).find("\"timeScale\": 1.0"), std::string::npos)
      << "the press at 650 s restarted the failed level";

  const auto ended = Temp("ended.txt");
  // The last input is at 1.5 s, but the run must go on to the end mark; the closing line is
  // therefore expected to say 4 s.
  std::ofstream(ended) << "0 down\n1.5 up\n4 end\n";
  r = Courier("--headless --scene 3 --input " + ended.string() + " --store " +
              Temp("ended.db").string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("scene 3 \"3\": not finished after 4 s\n"), std::string::npos) << r.out;
}

// A recording's starting store goes into a fresh store; one that holds other progress is not
// written over.
TEST(Headless, ARecordingsStartingStoreIsNeverWrittenOverOtherProgress) {
  const auto script = Temp("started.txt");
  // The seed and the starting store come from the script itself, so the command line gives neither
  // a seed nor a scene.
  std::ofstream(script) << "seed 3\nstore {\"Cash\": 45}\n0 down\n1 end\n";
  const std::string fresh = " --store " + Temp("started_fresh.db").string();
  ASSERT_EQ(Courier("--headless --input " + script.string() + fresh).status, 0);
  EXPECT_EQ(Courier("store get Cash" + fresh).out, "45\n");

  const std::string played = " --store " + Temp("started_played.db").string();
  // The Cash of 900 differs from the script's 45, which makes this store hold other progress. The
  // run must stop with 1 and leave the 900 in place.
  ASSERT_EQ(Courier("store set Cash 900" + played).status, 0);
  const Result r = Courier("--headless --input " + script.string() + played);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("replay it with --store on a new file"), std::string::npos) << r.out;
  EXPECT_EQ(Courier("store get Cash" + played).out, "900\n");
}

// A copy of the shipped content, named `name` in this run's folder, with level 1's text edited.
std::filesystem::path ContentWithLevel1(const std::string& name,
                                        const std::function<void(std::string&)>& edit) {
  // The copy does not allow overwriting, so each caller needs a name not yet used in this run; a
  // second copy to the same folder would throw.
  const std::filesystem::path content = Temp(name);
  std::filesystem::copy(std::string(COURIER_SOURCE_DIR) + "/content", content,
                        std::filesystem::copy_options::recursive);
  const std::filesystem::path level = content / "scenes" / "level1.json";
  std::string text = ReadFile(level);
  // The edit works on the whole text in memory, and the result replaces the copied file, so the
  // shipped level is never touched.
  edit(text);
  std::ofstream(level, std::ios::trunc) << text;
  return content;
}

// A parked car on the route: the driver waits before it for good, and the run stops at the cap.
TEST(Headless, AutoplayThatCannotFinishStopsAtTheCapAndExitsWithOne) {
  const std::filesystem::path content = ContentWithLevel1("blocked_content", [](std::string& text) {
    const std::string parked =
        R"({"template": "car_van", "name": "ParkedOnTheRoute", "position": [0, 0, 30]},)";
    // Goes in front of the first object after "objects", which is why the text ends with a comma:
    // `[{A}]` becomes `[{parked},{A}]`.
    text.insert(text.find("{", text.find("\"objects\"")), parked);
  });
  // No --seconds or --frames here, so only the built-in cap of 600 s ends the run, and an autoplay
  // stopped that way gives status 1.
  const Result r = Courier("--headless --autoplay --scene 1 --content " + content.string() +
                           " --store " + Temp("blocked.db").string());
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("scene 1 \"1\": not finished after 600 s\n"), std::string::npos) << r.out;
}

// What the rules allow but looks like a mistake: a SoundManager under another object, and a
// scenery object with two volumes tagged like a rule's tag in another case.
TEST(Headless, ContentTheRulesAllowIsWarnedOfAndPlays) {
  // Has to match the level file character for character, spaces included. If the file is laid out
  // differently nothing is replaced, and `placed` makes the test stop there instead of playing
  // unchanged content.
  const std::string sound = R"({"template": "sound_manager", "name": "SoundManager"})";
  bool placed = false;
  const std::filesystem::path content =
      ContentWithLevel1("allowed_content", [&](std::string& text) {
        const size_t at = text.find(sound);
        if (at == std::string::npos) return;
        // Wraps the existing entry in a new parent named Audio and adds Bench as the next object,
        // so the list stays valid without touching its neighbours.
        text.replace(at, sound.size(), R"({"name": "Audio", "children": [)" + sound + R"(]},
    {"name": "Bench", "tag": "ground", "position": [30, 0, 30],
     "components": [{"type": "Volume"}, {"type": "Volume", "center": [0, 1, 0]}]})");
        placed = true;
      });
  ASSERT_TRUE(placed) << "level 1 places the sound_manager template";
  const std::string warnings[] = {
      "warning: \"Audio/SoundManager\": a SoundManager under \"Audio\" is moved to the root",
      "warning: \"Bench\" is tagged \"ground\", not \"Ground\"",
      "warning: \"Bench\" has 2 Volumes",
  };

  // Fresh caches: the game checks the folder itself rather than trusting a record.
  const Result check = Courier("check " + content.string(), Streams::Both,
                               "XDG_CACHE_HOME=" + Temp("allowed_cache_check").string());
  EXPECT_EQ(check.status, 0) << check.out;
  // The cache folder differs from the one given to check, so the game cannot pick up what that run
  // recorded and has to produce the warnings itself.
  const Result game = Courier("--headless --autoplay --scene 1 --content " + content.string() +
                                  " --store " + Temp("allowed.db").string(),
                              Streams::Both, "XDG_CACHE_HOME=" + Temp("allowed_cache").string());
  EXPECT_EQ(game.status, 0) << game.out;
  EXPECT_NE(game.out.find("scene 1 \"1\": complete at"), std::string::npos) << game.out;
  for (const std::string& warning : warnings) {
    EXPECT_NE(check.out.find(warning), std::string::npos) << check.out;
    EXPECT_NE(game.out.find(warning), std::string::npos) << game.out;
  }
}

TEST(Headless, CorruptStoreIsSetAsideAndTheGameRunsOnAFreshOne) {
  const auto store = Temp("corrupt.db");
  // The game's own store (its header names it) with every page after the header spoilt.
  ASSERT_EQ(Courier("store set Cash 5 --store " + store.string()).status, 0);
  std::string bytes = courier::testing::ReadBytes(store);
  // Guards the subtraction below: with fewer than 100 bytes it would wrap round to a huge length,
  // and with exactly 100 there would be nothing to spoil.
  ASSERT_GT(bytes.size(), 100u);
  // Keeps the first 100 bytes and the file's length, so the file still starts like a store and
  // only its contents are damaged.
  bytes.replace(100, std::string::npos, std::string(bytes.size() - 100, 'x'));
  courier::testing::WriteBytes(store, bytes);
  const Result r = Courier("--headless --frames 5 --store " + store.string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("started a fresh store"), std::string::npos) << r.out;
  bool keptAside = false;
  for (const auto& e : std::filesystem::directory_iterator(store.parent_path())) {
    // rfind with position 0 can match only at the start of the name, so this tests for a prefix
    // and accepts whatever follows the dash.
    keptAside |= e.path().filename().string().rfind("corrupt.db.corrupt-", 0) == 0;
  }
  EXPECT_TRUE(keptAside);
}

TEST(Headless, AnythingDamagedAtTheDefaultStorePathIsSetAside) {
  const courier::testing::TempDir data;
  // Where the game looks when no --store is given and XDG_DATA_HOME points at this folder. The
  // same sort of plain text is refused when named with --store; here it is set aside and the game
  // plays on.
  const auto store = data.path() / "courier" / "store.db";
  std::filesystem::create_directories(store.parent_path());
  std::ofstream(store) << "this is not a database, just words";
  const Result r =
      Courier("--headless --frames 5", Streams::Both, "XDG_DATA_HOME=" + data.path().string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("started a fresh store"), std::string::npos) << r.out;
}

TEST(Headless, BadSceneOrScriptIsReported) {
  EXPECT_EQ(Courier("--headless --scene 99").status, 2);
  EXPECT_EQ(Courier("--headless --scene NoSuchScene").status, 2);
  const auto script = Temp("bad.txt");
  const auto store = Temp("never.db");
  const std::string huge(10'000'000, 'x');
  // The second line needs its length, 9, spelled out because it holds a zero byte, at which a
  // plain C string would end; the message shows that byte as \x00. The third is ten million
  // characters long, of which only the first 60 may be echoed.
  const struct {
    std::string line;
    std::string message;
  } kCases[] = {
      {"1 jump\n", "bad.txt:1: unknown event \"jump\""},
      {std::string("1\0x down\n", 9), "bad.txt:1: \"1\\x00x\" is not a time in seconds"},
      {huge + " down\n", "bad.txt:1: \"" + huge.substr(0, 60) + "\"... is not a time in seconds"},
  };
  for (const auto& c : kCases) {
    std::ofstream(script, std::ios::binary | std::ios::trunc) << c.line;
    const Result r =
        Courier("--headless --input " + script.string() + " --store " + store.string());
    EXPECT_EQ(r.status, 1);
    // The output is cut to 500 characters here so that a failure on the huge line does not flood
    // the test log.
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out.substr(0, 500);
    EXPECT_LT(r.out.size(), 500u) << "echoed text is cut short";
    EXPECT_FALSE(std::filesystem::exists(store)) << "the script is read before the store";
  }
}

}  // namespace
