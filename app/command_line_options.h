#pragma once
#include <span>
#include <string>

namespace courier {

struct CommandLine;

// One flag of the command line: the one declaration its parsing, its checks and its help read.
struct Option {
  const char* name;  // "--frames"
  // The help's name of its value ("N"); "" for a flag; "[=player]" for a flag that may carry one.
  const char* value;
  const char* help;      // nullptr: left out of the help (the developers' own)
  const char* group;     // the help's heading; "" for the general options
  const char* needs;     // a flag it needs, or nullptr
  const char* excludes;  // a flag it cannot go with, or nullptr
  const char* bare;      // a flag's value when given without one ("driver"), else nullptr
  std::string (*check)(const std::string& text);  // what is wrong with a value, "" when good
  void (*set)(CommandLine& line, const std::string& text);  // stores a checked value
};

// The program, or one of its tools: the flags and words it takes.
struct Command {
  const char* name;  // "courier", "check", ...
  const char* help;  // the first line of its help and its line among the tools
  std::span<const Option> options;
  const char* words;     // the help's name of its words ("PATH"), or nullptr when it takes none
  const char* wordHelp;  // what they are
  size_t mostWords;
  void (*start)(CommandLine& line);  // marks the tool as asked for
  void (*word)(CommandLine& line, const std::string& text);
};

// The program's own command, whose flags every tool takes too.
[[nodiscard]] const Command& MainCommand();
// The tools, in the help's order.
[[nodiscard]] std::span<const Command> ToolCommands();

}  // namespace courier
