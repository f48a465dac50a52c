// courier: play in a window, run headless, check content, or inspect the store.
#include <optional>

#include "app/classes.h"
#include "app/command_line.h"
#include "app/user_folders.h"

int main(int argc, char** argv) {
  courier::ApplyUserFolderRule();
  courier::RegisterClasses();
  courier::CommandLine line;
  if (const std::optional<int> status = courier::ParseCommandLine(argc, argv, line)) {
    return *status;
  }
  return courier::RunCommandLine(line);
}
