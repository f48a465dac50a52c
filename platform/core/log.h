#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The debug log: single fixed lines. By default they go to standard output, one a line.
class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;
  void Write(std::string_view line);
  // Replaces where lines go (tests collect them; --log-time prefixes them).
  void SetSink(Sink sink) { sink_ = std::move(sink); }

 private:
  Sink sink_;
};

}  // namespace platform
