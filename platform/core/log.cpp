/*
 * Hands each line to the set sink, or else prints it to stdout.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace platform {

void Log::Write(std::string_view line) {
  if (sink_) {
    sink_(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace platform
