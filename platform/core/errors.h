#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The error report: run-time errors (bad data, a missing device, a file that cannot be written),
// one line each, naming the file or the place and what went wrong. The program carries on or
// stops cleanly; the report only says so. By default each line goes to standard error. There
// is one report for the process, as there is one thread.
using ErrorSink = std::function<void(std::string_view line)>;
void ReportError(std::string_view line);
// printf-style, for lines that carry numbers.
[[gnu::format(printf, 1, 2)]] void ReportErrorF(const char* format, ...);
// Replaces where lines go (an empty sink: standard error) and returns the sink it replaced.
ErrorSink SetErrorSink(ErrorSink sink);

// Collects the lines reported while it lives instead of passing them on (tests assert them);
// the sink before it is back when it goes.
class ErrorCapture {
 public:
  ErrorCapture();
  ~ErrorCapture();
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;
  [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  ErrorSink previous_;
};

}  // namespace platform
