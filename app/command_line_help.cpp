/*
 * Builds the --help text from the flag tables, so a table row needs no second description here.
 * HelpText sets the order of the sections. Rows picks the options under one heading, and Row lines
 * each up in two columns.
 */
#include "app/command_line_help.h"

#include <algorithm>
#include <string>
#include <vector>

namespace courier {
namespace {

// "  --frames N                  run N frames, ...": the names in a column 30 wide.
std::string Row(const std::string& left, const char* help) {
  constexpr size_t kColumn = 28;
  std::string row = "  " + left;
  // A left part of 10 characters, such as --frames N, gets 18 spaces. At 28 or more no space would
  // remain, so the help moves to its own line.
  row +=
      left.size() < kColumn ? std::string(kColumn - left.size(), ' ') : "\n" + std::string(30, ' ');
  return row + help + "\n";
}

std::string Rows(const Command& command, const std::string& group) {
  std::string rows;
  for (const Option& o : command.options) {
    if (!o.help || o.group != group) continue;
    const std::string value = o.value;
    rows += Row(o.name + (value.empty() || value[0] == '[' ? value : " " + value), o.help);
  }
  return rows;
}

}  // namespace

std::string HelpText(const Command& command) {
  // Compared by address, so callers pass MainCommand() itself: a copy would count as a tool and
  // have its null words appended.
  const bool main = &command == &MainCommand();
  std::string text = std::string(command.help) + "\nUsage: courier" +
                     (main ? "" : std::string(" ") + command.name) + " [OPTIONS]" +
                     (main ? " [SUBCOMMAND]" : std::string(" [") + command.words + "]") + "\n\n";
  if (command.words) text += "Positionals:\n" + Row(command.words, command.wordHelp) + "\n";
  text += "Options:\n" + Row("-h,--help", "this help");
  if (main) text += Row("--version", "the version");
  text += Rows(command, "");
  std::vector<std::string> groups;
  for (const Option& o : command.options) {
    // Headings keep the order in which the table first uses them.
    if (*o.group && std::find(groups.begin(), groups.end(), o.group) == groups.end()) {
      groups.push_back(o.group);
    }
  }
  for (const std::string& group : groups) text += "\n\n" + group + ":\n" + Rows(command, group);
  if (main) {
    text += "\nSubcommands:\n";
    for (const Command& tool : ToolCommands()) text += Row(tool.name, tool.help);
  }
  return text + "\n";
}

}  // namespace courier
