#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// A parse error of `text` as a level author reads it: "line 12, column 5: trailing comma before
// ']'", without the parser's own bracketed id.
[[nodiscard]] std::string DescribeParseError(std::string_view text,
                                             const nlohmann::json::parse_error& error);

}  // namespace platform
