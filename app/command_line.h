#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/headless.h"
#include "app/windowed.h"

namespace courier {

// What the command line asks for: a run (in a window or headless) or one of the tools.
struct CommandLine {
  enum class Tool { None, Check, Describe, Store };
  Tool tool = Tool::None;
  bool headless = false;
  HeadlessOptions run;
  WindowFlags window;
  std::filesystem::path checkPath;
  std::string describeType;
  bool describeMarkdown = false;
  std::filesystem::path describeUpdate;
  std::vector<std::string> storeArgs;
};

// What reading a command line came to: the program ends with `status`, after writing `out` to
// standard output and `err` to standard error, or goes on (no status).
struct CommandLineVerdict {
  std::optional<int> status;
  std::string out;
  std::string err;
};

// Reads the arguments (argv without the program's name) into `line`. --help and --version end
// the program with 0, a usage error with 2.
[[nodiscard]] CommandLineVerdict ReadCommandLine(const std::vector<std::string>& args,
                                                 CommandLine& line);

// Reads argv into `line`. Returns the exit status when the program should end here (after
// --help or --version: 0; a usage error, said on standard error: 2), else nothing.
[[nodiscard]] std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& line);

// Runs what the command line asks for; returns the exit status.
[[nodiscard]] int RunCommandLine(const CommandLine& line);

}  // namespace courier
