#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// A parse error of `text` as a level author reads it: "line 12, column 5: trailing comma before
// ']'", without the parser's own bracketed id. `byte` and `what` are the parser's: the
// position (from 1) of the last character it read, and its message.
[[nodiscard]] std::string DescribeParseError(std::string_view text, size_t byte,
                                             const std::string& what);

}  // namespace platform
