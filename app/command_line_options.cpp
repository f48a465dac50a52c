/*
 * Declares the command line as data: tables of flags for the program and its tools, each row with
 * its help, limits, check and setter. The parser finds a row by name, runs its check if it has
 * one, and only then the setter, which writes into the CommandLine. What a flag needs or excludes
 * is looked at after the last argument, so a flag may come before the one it needs.
 */
#include "app/command_line_options.h"

#include <string>

#include "app/command_line.h"
#include "app/flag_checks.h"
#include "app/parse_number.h"
#include "app/quoted_text.h"

namespace courier {
namespace {

// Bounds that keep a run's frame count well inside 64 bits at any --fps.
constexpr int64_t kMostFrames = 1'000'000'000;
// The largest case is 10^7 seconds at 1000 frames a second: 10^10 frames, against a 64-bit limit
// of about 9.2 * 10^18.
constexpr double kMostSeconds = 10'000'000;

const char kPlay[] = "Playing, in a window or headless";
const char kWindow[] = "In a window";
const char kHeadless[] = "Headless (each needs --headless)";

// A value the flag's check passed, as the number it holds.
template <class T>
T Number(const std::string& text) {
  // The parse result can be dropped because the parser calls a setter only after the row's check
  // found no problem. A row that uses Number therefore needs a check that fits T.
  T n{};
  (void)ParseWhole(text, n);
  return n;
}

// Also the check of --frame-every, whose setter reads an int: 10^9 still fits in 32 bits, where
// the largest int is 2,147,483,647.
std::string AFrameCount(const std::string& t) {
  return WholeNumberProblem(t, 1, kMostFrames);
}
// A bare --autoplay is checked too, as the text "driver", so that word must stay accepted.
std::string ADriver(const std::string& t) {
  return t == "driver" || t == "player" ? "" : "must be driver or player, not " + Quoted(t);
}

// Fields go by position, in the order Option declares them. An exclusion is needed on one side
// only: with --seconds and --frames both given, the row of --seconds reports it, whichever came
// first.
const Option kMainOptions[] = {
    {"--quiet", "", "no results on standard output; problems still go to standard error", "",
     nullptr, nullptr, nullptr, nullptr,
     [](CommandLine& l, const std::string&) { l.run.quiet = true; }},
    {"--log", "", "the game's debug lines on standard output", "", nullptr, nullptr, nullptr,
     nullptr, [](CommandLine& l, const std::string&) { l.run.log = true; }},
    {"--content", "DIR", "the content folder (default: the game's own)", kPlay, nullptr, nullptr,
     nullptr, ExistingFolderProblem,
     [](CommandLine& l, const std::string& t) { l.run.content = t; }},
    {"--store", "FILE", "the store file (default: $XDG_DATA_HOME/courier/store.db)", kPlay, nullptr,
     nullptr, nullptr, nullptr, [](CommandLine& l, const std::string& t) { l.run.store = t; }},
    {"--scene", "N|NAME", "the first scene, by number (0 is the loader) or name", kPlay, nullptr,
     nullptr, nullptr, nullptr, [](CommandLine& l, const std::string& t) { l.run.scene = t; }},
    {"--autoplay", "[=player]",
     "the built-in driver drives, waiting for gaps in traffic; =player: a player model that sees "
     "only the screen",
     kPlay, nullptr, nullptr, "driver", ADriver,
     [](CommandLine& l, const std::string& t) {
       // The value comes only after an equals sign: --autoplay alone stores "driver" and makes
       // player false, --autoplay=player makes it true. The flag may be repeated and the last one
       // wins, so player is assigned both ways.
       l.run.autoplay = true;
       l.run.driver = t;
       l.run.player = t == "player";
     }},
    {"--input", "FILE", "play an input script", kPlay, nullptr, nullptr, nullptr,
     ExistingFileProblem, [](CommandLine& l, const std::string& t) { l.run.input = t; }},
    {"--fps", "N", "a fixed step of 1/N s, N from 1 to 1000 (default 60)", kPlay, nullptr, nullptr,
     nullptr, [](const std::string& t) { return WholeNumberProblem(t, 1, 1000); },
     [](CommandLine& l, const std::string& t) {
       l.run.fps = Number<int>(t);
       l.window.fixedStep = true;
     }},
    {"--seed", "N", "the random generator's seed, 0 to 2^64-1", kPlay, nullptr, nullptr, nullptr,
     Unsigned64Problem,
     [](CommandLine& l, const std::string& t) { l.run.seed = Number<uint64_t>(t); }},
    {"--quit-after", "S", "quit after S seconds, 0 to 10^7 (0: when the window is closed)", kWindow,
     nullptr, "--headless", nullptr,
     [](const std::string& t) { return SecondsProblem(t, kMostSeconds, true); },
     [](CommandLine& l, const std::string& t) { l.window.quitAfterSeconds = Number<double>(t); }},
    {"--record", "FILE", "write what the player does as an input script", kWindow, nullptr,
     "--headless", nullptr, nullptr,
     [](CommandLine& l, const std::string& t) { l.window.record = t; }},
    {"--headless", "", "run on a fixed step with no window", kHeadless, nullptr, nullptr, nullptr,
     nullptr, [](CommandLine& l, const std::string&) { l.headless = true; }},
    {"--seconds", "S", "run S seconds of play, up to 10^7", kHeadless, "--headless", "--frames",
     nullptr, [](const std::string& t) { return SecondsProblem(t, kMostSeconds, false); },
     [](CommandLine& l, const std::string& t) { l.run.seconds = Number<double>(t); }},
    {"--frames", "N", "run N frames, 1 to 10^9 (not with --seconds)", kHeadless, "--headless",
     nullptr, nullptr, AFrameCount,
     [](CommandLine& l, const std::string& t) { l.run.frames = Number<int64_t>(t); }},
    {"--render", "DIR", "draw offscreen, saving the frames into DIR", kHeadless, "--headless",
     nullptr, nullptr, nullptr, [](CommandLine& l, const std::string& t) { l.run.render = t; }},
    {"--frame-every", "N", "with --render, save every Nth frame, 1 to 10^9", kHeadless,
     "--headless", nullptr, nullptr, AFrameCount,
     [](CommandLine& l, const std::string& t) { l.run.frameEvery = Number<int>(t); }},
    {"--dump", "FILE", "at the end, write the state as JSON to FILE", kHeadless, "--headless",
     nullptr, nullptr, nullptr, [](CommandLine& l, const std::string& t) { l.run.dump = t; }},
    {"--log-time", "", "--log, each line with the frame and the scaled time", kHeadless,
     "--headless", nullptr, nullptr, nullptr,
     [](CommandLine& l, const std::string&) { l.run.logTime = l.run.log = true; }},
};

// A tool's own rows are searched before the program's, so after the word "store" this row is the
// one found. Repeats are noticed by name, so --store both before and after that word is refused.
const Option kStoreOptions[] = {
    {"--store", "FILE", "the store file (default: the player's)", "", nullptr, nullptr, nullptr,
     nullptr, [](CommandLine& l, const std::string& t) { l.run.store = t; }},
};

#ifndef COURIER_WITHOUT_MEANINGS
// The guide's generated section: the developers' tools, left out of the help.
const Option kDescribeOptions[] = {
    {"--markdown", "", nullptr, "", nullptr, nullptr, nullptr, nullptr,
     [](CommandLine& l, const std::string&) { l.describeMarkdown = true; }},
    {"--update", "FILE", nullptr, "", nullptr, nullptr, nullptr, nullptr,
     [](CommandLine& l, const std::string& t) { l.describeUpdate = t; }},
};
#endif

// The null callbacks are not reached: start runs only for tools, and with a word limit of 0 the
// parser refuses a word before it would call word.
const Command kMain = {"courier",    "Courier: hold to drive, deliver, and keep clear of traffic.",
                       kMainOptions, nullptr,
                       nullptr,      0,
                       nullptr,      nullptr};

// The parser calls start as soon as it reads the tool's name, then word for each further word up
// to mostWords: "store set KEY VALUE" stores three. Names count only until a tool is chosen, so in
// "check store" the second word is a path.
const Command kTools[] = {
    {"check",
     "validate content (a folder or one scene file)",
     {},
     "PATH",
     "the content folder or scene file (default: the game's)",
     1,
     [](CommandLine& l) { l.tool = CommandLine::Tool::Check; },
     [](CommandLine& l, const std::string& t) { l.checkPath = t; }},
#ifndef COURIER_WITHOUT_MEANINGS  // a build whose classes carry no meanings has nothing to tell
    {"describe", "the fields and operations of the scene classes", kDescribeOptions, "TYPE",
     "one class (default: every class)", 1,
     [](CommandLine& l) { l.tool = CommandLine::Tool::Describe; },
     [](CommandLine& l, const std::string& t) { l.describeType = t; }},
#endif
    {"store", "read or set the store: list, get KEY, set KEY VALUE", kStoreOptions,
     "list|get KEY|set KEY VALUE", "list, get KEY or set KEY VALUE", 3,
     [](CommandLine& l) { l.tool = CommandLine::Tool::Store; },
     [](CommandLine& l, const std::string& t) { l.storeArgs.push_back(t); }},
};

}  // namespace

// Returns the same object each time: the help and the parser tell the program from its tools by
// comparing addresses.
const Command& MainCommand() {
  return kMain;
}

std::span<const Command> ToolCommands() {
  return kTools;
}

}  // namespace courier
