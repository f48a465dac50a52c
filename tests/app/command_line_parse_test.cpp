// The command line read in the process: what each good line asks for, what each bad one says.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

using courier::CommandLine;

// Splits on whitespace with no quoting, so a row cannot express an argument that holds a space or
// is empty; an empty row becomes a line with no arguments.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(CommandLineParse, GoodLinesSetWhatTheyAskFor) {
  const std::string content = std::string(COURIER_SOURCE_DIR) + "/content";
  const struct {
    std::string args;
    std::function<bool(const CommandLine&)> holds;
  } kCases[] = {
      {"",
       [](const CommandLine& l) {
         return l.tool == CommandLine::Tool::None && !l.headless && !l.run.autoplay &&
                !l.window.fixedStep && l.run.fps == 60 && !l.run.store.empty();
       }},
      {"--headless --frames 5 --seed=7 --autoplay=player --scene 2",
       [](const CommandLine& l) {
         // Options take their value after a space or after "=", and both forms are mixed here on
         // purpose of coverage; the scene stays text, hence "2" and not 2.
         return l.headless && l.run.frames == 5 && l.run.seed == 7u && l.run.autoplay &&
                l.run.player && l.run.scene == "2";
       }},
      {"--autoplay --autoplay",
       [](const CommandLine& l) {
         // Repeating --autoplay is accepted, unlike --frames, which the table of bad lines refuses
         // when given twice. Without a value it leaves the driver at "driver".
         return l.run.autoplay && !l.run.player && l.run.driver == "driver";
       }},
      {"--fps 30 --quit-after 0",
       [](const CommandLine& l) {
         // Zero must arrive as a given value. The empty line expects fixedStep to be false, so an
         // option in this row has to turn it on; the next row shows that --record does so alone.
         return l.run.fps == 30 && l.window.fixedStep && l.window.quitAfterSeconds == 0;
       }},
      {"--record rec.txt", [](const CommandLine& l) { return l.window.fixedStep; }},
      {"--headless --log-time --seconds 2.5 --seed 18446744073709551615",
       [](const CommandLine& l) {
         // The seed is 2^64 - 1, the largest unsigned 64-bit value, which a signed parse could not
         // hold. 2.5 is exact in binary, so comparing with == is sound.
         return l.run.log && l.run.logTime && l.run.seconds == 2.5 &&
                l.run.seed == 18446744073709551615u;
       }},
      {"check --quiet " + content,
       [&](const CommandLine& l) {
         return l.tool == CommandLine::Tool::Check && l.run.quiet && l.checkPath == content;
       }},
      {"--store a.db store set Cash -5",
       [](const CommandLine& l) {
         // "-5" must reach the subcommand as a value and not be taken for an option. --store works
         // on either side of the subcommand: before it here, after it in the next row.
         return l.tool == CommandLine::Tool::Store && l.run.store == "a.db" &&
                l.storeArgs == std::vector<std::string>{"set", "Cash", "-5"};
       }},
      {"store list --store b.db", [](const CommandLine& l) { return l.run.store == "b.db"; }},
      {"store get -- --odd",
       [](const CommandLine& l) {
         // The bare "--" is dropped and ends option reading, so "--odd" arrives as a key instead
         // of being refused as unknown.
         return l.storeArgs == std::vector<std::string>{"get", "--odd"};
       }},
  };
  for (const auto& c : kCases) {
    // A fresh CommandLine for each row keeps the settings of one line from satisfying the next
    // row's predicate.
    CommandLine line;
    const courier::CommandLineVerdict v = courier::ReadCommandLine(Words(c.args), line);
    EXPECT_FALSE(v.status) << c.args << "\n" << v.err;
    EXPECT_TRUE(c.holds(line)) << c.args;
  }
}

// Status 0 with the text on standard output, or 2 with the reason and the pointer to --help.
TEST(CommandLineParse, BadLinesSayWhatIsWrongAndHelpWins) {
  // Each row quotes only a fragment of the expected text. Rows with status 0 also hold an unknown
  // option before --help and after --version, to show that order does not matter. "--seed -1" is
  // refused for its value, while "--store --quiet" counts as a missing one.
  const struct {
    std::string args;
    int status;
    std::string said;
  } kCases[] = {
      {"--bogus", 2, "The following argument was not expected: --bogus"},
      {"-x", 2, "not expected: -x"},
      {"bogus", 2, "not expected: bogus"},
      {"check a b", 2, "not expected: b"},
      {"store set a b c", 2, "not expected: c"},
      {"--fps", 2, "--fps: needs a value, N"},
      {"--store --quiet", 2, "--store: needs a value, FILE"},
      {"--headless --render -- x", 2, "--render: needs a value, DIR"},
      {"--seed -1", 2, "--seed: must be a whole number"},
      {"--fps=", 2, "--fps: must be a positive whole number (at most 1000), not \"\""},
      {"--quiet=1", 2, "--quiet: takes no value, not \"1\""},
      {"--headless --frames 5 --frames=6", 2, "--frames: given more than once"},
      {"--autoplay=", 2, "--autoplay: must be driver or player, not \"\""},
      {"--content /no/such/folder", 2, "--content: Directory does not exist: /no/such/folder"},
      {"--input /no/such/file", 2, "--input: File does not exist: /no/such/file"},
      {"--input /", 2, "--input: File is actually a directory: /"},
      {"--frames 5 --seconds 1", 2, "--frames requires --headless"},
      {"--headless --frames 5 --seconds 1", 2, "--seconds excludes --frames"},
      {"--record r.txt --headless", 2, "--record excludes --headless"},
      {"--markdown", 2, "not expected: --markdown"},
      {"--bogus --help", 0, "Usage: courier [OPTIONS] [SUBCOMMAND]"},
      {"store -h", 0, "Usage: courier store [OPTIONS] [list|get KEY|set KEY VALUE]"},
      {"--version --bogus", 0, "courier "},
  };
  for (const auto& c : kCases) {
    CommandLine line;
    const courier::CommandLineVerdict v = courier::ReadCommandLine(Words(c.args), line);
    EXPECT_EQ(v.status, c.status) << c.args;
    // The expected status picks the stream to search, so the right text on the wrong stream fails
    // too.
    const std::string& text = c.status == 0 ? v.out : v.err;
    EXPECT_NE(text.find(c.said), std::string::npos) << c.args << "\n" << text;
    if (c.status == 2) {
      EXPECT_EQ(v.out, "") << c.args;
      // The newlines in the searched text require the pointer to stand on a line of its own, after
      // the reason.
      EXPECT_NE(v.err.find("\nRun with --help for more information.\n"), std::string::npos);
    }
  }
}

}  // namespace
