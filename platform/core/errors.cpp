/*
 * Passes each error line to one process-wide sink, or to standard error while that sink is empty.
 */
#include "platform/core/errors.h"

#include <cstdarg>
#include <cstdio>

namespace platform {
namespace {

ErrorSink& Sink() {
  static ErrorSink sink;
  return sink;
}

}  // namespace

void ReportError(std::string_view line) {
  if (const ErrorSink& sink = Sink()) {
    sink(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

void ReportErrorF(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  // The measuring pass uses up args, so the formatting pass needs its own copy.
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(line.data(), line.size() + 1, format, again);
  va_end(again);
  ReportError(line);
}

ErrorSink SetErrorSink(ErrorSink sink) {
  ErrorSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

// lines_ is declared before previous_, so it already exists when the sink that fills it is
// installed.
ErrorCapture::ErrorCapture()
    : previous_(SetErrorSink([this](std::string_view line) { lines_.emplace_back(line); })) {}

ErrorCapture::~ErrorCapture() {
  SetErrorSink(std::move(previous_));
}

}  // namespace platform
