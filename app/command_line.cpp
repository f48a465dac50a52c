#include "app/command_line.h"

#include <cstdio>

#include <CLI/CLI.hpp>

#include "app/content_loading.h"
#include "app/describe.h"
#include "app/flag_checks.h"
#include "app/tools.h"

namespace courier {
namespace {

// Bounds that keep a run's frame count well inside 64 bits at any --fps.
constexpr int64_t kMostFrames = 1'000'000'000;
constexpr double kMostSeconds = 10'000'000;

// Each option shows the name of its value (`--frames N`) and what it needs in its description,
// never the kind of its value; positionals are shown by the same names (`[PATH]`).
class Help : public CLI::Formatter {
 public:
  std::string make_option_name(const CLI::Option* opt, bool positional) const override {
    if (positional && !opt->get_option_text().empty()) return opt->get_option_text();
    std::string name = CLI::Formatter::make_option_name(opt, positional);
    // A flag's value when given bare (`--autoplay{driver}`) is the parser's business.
    const size_t brace = name.find('{');
    if (brace != std::string::npos) name.erase(brace, name.find('}', brace) + 1 - brace);
    return name;
  }
  std::string make_option_opts(const CLI::Option* opt) const override {
    const std::string& text = opt->get_option_text();
    if (!opt->nonpositional() || text.empty()) return "";
    return text.rfind("[=", 0) == 0 ? text : " " + text;
  }
  std::string make_option_usage(const CLI::Option* opt) const override {
    const std::string name =
        opt->get_option_text().empty() ? opt->get_name() : opt->get_option_text();
    return opt->get_required() ? name : "[" + name + "]";
  }
};

void AddGeneralOptions(CLI::App& app, CommandLine& line) {
  app.set_help_flag("-h,--help", "this help");
  app.set_version_flag("--version", "courier " COURIER_VERSION, "the version");
  app.add_flag("--quiet", line.run.quiet,
               "no results on standard output; problems still go to standard error");
  app.add_flag("--log", line.run.log, "the game's debug lines on standard output");
}

void AddPlayOptions(CLI::App& app, CommandLine& line) {
  HeadlessOptions& h = line.run;
  const std::string group = "Playing, in a window or headless";
  app.add_option("--content", h.content, "the content folder (default: the game's own)")
      ->check(CLI::ExistingDirectory)
      ->option_text("DIR")
      ->group(group);
  app.add_option("--store", h.store, "the store file (default: $XDG_DATA_HOME/courier/store.db)")
      ->option_text("FILE")
      ->group(group);
  app.add_option("--scene", h.scene, "the first scene, by number (0 is the loader) or name")
      ->option_text("N|NAME")
      ->group(group);
  app.add_flag("--autoplay{driver}", h.driver,
               "the built-in driver drives, waiting for gaps in traffic; =player: a player "
               "model that sees only the screen")
      ->check(CLI::IsMember({"driver", "player"}))
      ->option_text("[=player]")
      ->group(group);
  app.add_option("--input", h.input, "play an input script")
      ->check(CLI::ExistingFile)
      ->option_text("FILE")
      ->group(group);
  app.add_option("--fps", h.fps, "a fixed step of 1/N s, N from 1 to 1000 (default 60)")
      ->check(WholeNumber(1, 1000))
      ->option_text("N")
      ->group(group);
  app.add_option("--seed", h.seed, "the random generator's seed, 0 to 2^64-1")
      ->check(AnyUnsigned64())
      ->option_text("N")
      ->group(group);
}

void AddWindowOptions(CLI::App& app, CommandLine& line) {
  const std::string group = "In a window";
  app.add_option("--quit-after", line.window.quitAfterSeconds,
                 "quit after S seconds, 0 to 10^7 (0: when the window is closed)")
      ->check(Seconds(kMostSeconds, true))
      ->option_text("S")
      ->group(group);
  app.add_option("--record", line.window.record, "write what the player does as an input script")
      ->option_text("FILE")
      ->group(group);
}

void AddHeadlessOptions(CLI::App& app, CommandLine& line) {
  HeadlessOptions& h = line.run;
  const std::string group = "Headless (each needs --headless)";
  auto* headless = app.add_flag("--headless", line.headless, "run on a fixed step with no window")
                       ->excludes(app.get_option("--quit-after"))
                       ->excludes(app.get_option("--record"))
                       ->group(group);
  auto* seconds = app.add_option("--seconds", h.seconds, "run S seconds of play, up to 10^7")
                      ->check(Seconds(kMostSeconds, false))
                      ->needs(headless)
                      ->option_text("S")
                      ->group(group);
  app.add_option("--frames", h.frames, "run N frames, 1 to 10^9 (not with --seconds)")
      ->excludes(seconds)
      ->check(WholeNumber(1, kMostFrames))
      ->needs(headless)
      ->option_text("N")
      ->group(group);
  app.add_option("--render", h.render, "draw offscreen, saving the frames into DIR")
      ->needs(headless)
      ->option_text("DIR")
      ->group(group);
  app.add_option("--frame-every", h.frameEvery, "with --render, save every Nth frame, 1 to 10^9")
      ->check(WholeNumber(1, kMostFrames))
      ->needs(headless)
      ->option_text("N")
      ->group(group);
  app.add_option("--dump", h.dump, "at the end, write the state as JSON to FILE")
      ->needs(headless)
      ->option_text("FILE")
      ->group(group);
  app.add_flag("--log-time", h.logTime, "--log, each line with the frame and the scaled time")
      ->needs(headless)
      ->group(group);
}

struct Tools {
  CLI::App* check;
  CLI::App* describe;
  CLI::App* store;
};

Tools AddTools(CLI::App& app, CommandLine& line) {
  CLI::App* check = app.add_subcommand("check", "validate content (a folder or one scene file)");
  check
      ->add_option("path", line.checkPath, "the content folder or scene file (default: the game's)")
      ->option_text("PATH");
#ifdef COURIER_WITHOUT_MEANINGS
  CLI::App* describe = nullptr;  // a build whose classes carry no meanings has nothing to tell
#else
  CLI::App* describe =
      app.add_subcommand("describe", "the fields and operations of the scene classes");
  describe->add_option("type", line.describeType, "one class (default: every class)")
      ->option_text("TYPE");
  // The guide's generated section: the developers' tools, left out of the help.
  describe->add_flag("--markdown", line.describeMarkdown)->group("");
  describe->add_option("--update", line.describeUpdate)->group("");
#endif
  CLI::App* store =
      app.add_subcommand("store", "read or set the store: list, get KEY, set KEY VALUE");
  store->add_option("args", line.storeArgs, "list, get KEY or set KEY VALUE")
      ->expected(1, 3)
      ->option_text("list|get KEY|set KEY VALUE");
  store->add_option("--store", line.run.store, "the store file (default: the player's)")
      ->option_text("FILE");
  return {check, describe, store};
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& line) {
  CLI::App app{"Courier: hold to drive, deliver, and keep clear of traffic.", "courier"};
  app.formatter(std::make_shared<Help>());
  app.require_subcommand(0, 1);
  app.fallthrough();  // `courier check --quiet` as well as `courier --quiet check`
  line.run.content = DefaultContentFolder();
  line.checkPath = line.run.content;
#ifdef __EMSCRIPTEN__
  line.run.log = true;  // the page's console is the developer's, never the player's
#endif
  AddGeneralOptions(app, line);
  AddPlayOptions(app, line);
  AddWindowOptions(app, line);
  AddHeadlessOptions(app, line);
  const Tools tools = AddTools(app, line);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help or --version
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    (void)app.exit(e);
    return 2;
  }
  line.run.autoplay = !line.run.driver.empty();
  line.run.player = line.run.driver == "player";
  if (tools.check->parsed()) line.tool = CommandLine::Tool::Check;
  if (tools.describe && tools.describe->parsed()) line.tool = CommandLine::Tool::Describe;
  if (tools.store->parsed()) line.tool = CommandLine::Tool::Store;
  line.run.log = line.run.log || line.run.logTime;
  if (line.run.store.empty()) line.run.store = DefaultStoreFile();
  line.window.fixedStep =
      app.count("--fps") > 0 || !line.run.input.empty() || !line.window.record.empty();
  return std::nullopt;
}

int RunCommandLine(const CommandLine& line) {
  switch (line.tool) {
    case CommandLine::Tool::Check:
      return RunCheck(line.checkPath, line.run.quiet);
    case CommandLine::Tool::Describe:
#ifdef COURIER_WITHOUT_MEANINGS
      break;
#else
      return RunDescribe(line.describeType, line.describeMarkdown, line.describeUpdate);
#endif
    case CommandLine::Tool::Store:
      return RunStoreTool(line.run.store, line.storeArgs);
    case CommandLine::Tool::None:
      break;
  }
  if (line.headless) {
#ifdef __EMSCRIPTEN__
    // A run that never hands the page's thread back to the browser would freeze the tab.
    std::fprintf(stderr, "--headless: not in the browser, where the game plays in the page\n");
    return 2;
#endif
    return RunHeadless(line.run);
  }
  return RunWindowed(line.run, line.window);
}

}  // namespace courier
