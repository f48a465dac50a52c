#include "app/command_line.h"

#include <cstdio>

#include "app/describe.h"
#include "app/tools.h"

namespace courier {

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
