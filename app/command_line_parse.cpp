#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/command_line_help.h"
#include "app/command_line_options.h"
#include "app/content_loading.h"
#include "app/quoted_text.h"

namespace courier {
namespace {

const Option* FindOption(std::span<const Option> options, std::string_view name) {
  for (const Option& o : options) {
    if (name == o.name) return &o;
  }
  return nullptr;
}

const Command* FindTool(std::string_view name) {
  for (const Command& tool : ToolCommands()) {
    if (name == tool.name) return &tool;
  }
  return nullptr;
}

// A flag, as opposed to a word: "-5" is a number, "-" a word.
bool LooksLikeFlag(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9') && arg[1] != '.';
}

// The command whose help a -h or --help asks for (the tool named before it, if any), or null.
const Command* HelpAsked(const std::vector<std::string>& args) {
  const Command* command = &MainCommand();
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "-h" || a == "--help" || a.rfind("--help=", 0) == 0) return command;
    if (command == &MainCommand() && FindTool(a)) command = FindTool(a);
  }
  return nullptr;
}

class Reader {
 public:
  Reader(const std::vector<std::string>& args, CommandLine& line) : args_(args), line_(line) {}

  // What is wrong with the command line, or "" when it is good.
  std::string Read() {
    bool wordsOnly = false;
    for (size_t i = 0; i < args_.size(); ++i) {
      const std::string& arg = args_[i];
      std::string problem;
      if (!wordsOnly && arg == "--") {
        wordsOnly = true;
      } else if (!wordsOnly && LooksLikeFlag(arg)) {
        problem = Flag(i);
      } else {
        problem = Word(arg);
      }
      if (!problem.empty()) return problem;
    }
    return Pairs();
  }

 private:
  bool Seen(const char* name) const {
    for (const Option* o : seen_) {
      if (std::string_view(o->name) == name) return true;
    }
    return false;
  }

  // The flag at args_[i] with its value (after '=' or the next argument, which it then takes).
  std::string Flag(size_t& i) {
    const std::string& arg = args_[i];
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const Option* o = FindOption(command_->options, name);
    if (!o) o = FindOption(MainCommand().options, name);  // a tool takes the program's flags too
    if (!o) return "The following argument was not expected: " + arg;
    const bool takesValue = *o->value && !o->bare;
    if (takesValue && Seen(o->name)) return name + ": given more than once";
    std::string text = o->bare ? o->bare : "";
    if (equals != std::string::npos) {
      if (!*o->value) return name + ": takes no value, not " + Quoted(arg.substr(equals + 1));
      text = arg.substr(equals + 1);
    } else if (takesValue) {
      // The next flag is not a value: "--store --quiet" lacks the store's file.
      if (i + 1 == args_.size() || LooksLikeFlag(args_[i + 1]))  // "--" too
        return name + ": needs a value, " + o->value;
      text = args_[++i];
    }
    if (o->check) {
      if (const std::string problem = o->check(text); !problem.empty())
        return name + ": " + problem;
    }
    o->set(line_, text);
    seen_.push_back(o);
    return "";
  }

  // A tool's name, or a word the tool takes.
  std::string Word(const std::string& arg) {
    if (command_ == &MainCommand()) {
      if (const Command* tool = FindTool(arg)) {
        command_ = tool;
        tool->start(line_);
        return "";
      }
    }
    if (words_ == command_->mostWords) return "The following argument was not expected: " + arg;
    command_->word(line_, arg);
    ++words_;
    return "";
  }

  // The flags that need another, or cannot go with one.
  std::string Pairs() const {
    for (const Option* o : seen_) {
      if (o->needs && !Seen(o->needs)) return std::string(o->name) + " requires " + o->needs;
      if (o->excludes && Seen(o->excludes))
        return std::string(o->name) + " excludes " + o->excludes;
    }
    return "";
  }

  const std::vector<std::string>& args_;
  CommandLine& line_;
  const Command* command_ = &MainCommand();
  size_t words_ = 0;
  std::vector<const Option*> seen_;
};

}  // namespace

CommandLineVerdict ReadCommandLine(const std::vector<std::string>& args, CommandLine& line) {
  if (const Command* command = HelpAsked(args)) return {0, HelpText(*command), ""};
  for (const std::string& a : args) {
    if (a == "--") break;
    if (a == "--version") return {0, "courier " COURIER_VERSION "\n", ""};
  }
  line.run.content = DefaultContentFolder();
  line.checkPath = line.run.content;
#ifdef __EMSCRIPTEN__
  line.run.log = true;  // the page's console is the developer's, never the player's
#endif
  if (const std::string problem = Reader(args, line).Read(); !problem.empty()) {
    return {2, "", problem + "\nRun with --help for more information.\n"};
  }
  if (line.run.store.empty()) line.run.store = DefaultStoreFile();
  line.window.fixedStep =
      line.window.fixedStep || !line.run.input.empty() || !line.window.record.empty();
  return {};
}

std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& line) {
  const CommandLineVerdict verdict =
      ReadCommandLine(std::vector<std::string>(argv + 1, argv + argc), line);
  std::fputs(verdict.out.c_str(), stdout);
  std::fputs(verdict.err.c_str(), stderr);
  return verdict.status;
}

}  // namespace courier
