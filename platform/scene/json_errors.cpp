#include "platform/scene/json_errors.h"

#include <cctype>

namespace platform {
namespace {

struct Place {
  size_t line = 1;
  size_t column = 1;
};

Place PlaceOf(std::string_view text, size_t offset) {
  Place p;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

// The last character before `offset` that is not white space, or 0.
char LastBefore(std::string_view text, size_t offset) {
  while (offset > 0) {
    const char c = text[--offset];
    if (!std::isspace(static_cast<unsigned char>(c))) return c;
  }
  return 0;
}

// The parser's own words after its id and position: "syntax error while parsing value -
// unexpected ']'; expected ..." becomes "unexpected ']'; expected ...".
std::string Reason(const std::string& what) {
  std::string reason = what;
  if (size_t colon = reason.find(": "); colon != std::string::npos) reason.erase(0, colon + 2);
  if (size_t dash = reason.find(" - "); dash != std::string::npos) reason.erase(0, dash + 3);
  return reason;
}

}  // namespace

std::string DescribeParseError(std::string_view text, size_t byte, const std::string& what) {
  // `byte` points at the last character read: the end of the offending token.
  const size_t offset = byte > 0 ? byte - 1 : 0;
  const char at = offset < text.size() ? text[offset] : 0;
  const Place place = PlaceOf(text, offset);
  const std::string where =
      "line " + std::to_string(place.line) + ", column " + std::to_string(place.column) + ": ";
  if (offset >= text.size()) {
    return where + "the file ends before every '{' and '[' is closed";
  }
  if ((at == ']' || at == '}') && LastBefore(text, offset) == ',') {
    return where + "trailing comma before '" + at + "'";
  }
  // A value right after another one: the parser stops at the end of the second value's first
  // token; the author's fault is the missing comma before it.
  const std::string reason = Reason(what);
  const bool valueToken =
      reason.rfind("unexpected string", 0) == 0 || reason.rfind("unexpected number", 0) == 0 ||
      reason.rfind("unexpected '{'", 0) == 0 || reason.rfind("unexpected '['", 0) == 0;
  const bool wantedEnd = reason.find("expected '}'") != std::string::npos ||
                         reason.find("expected ']'") != std::string::npos;
  if (valueToken && wantedEnd) {
    size_t start = offset;
    if (at == '"' && start > 0) start = text.rfind('"', start - 1);
    const Place p = PlaceOf(text, start == std::string_view::npos ? offset : start);
    return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column) +
           ": missing ',' before this value";
  }
  return where + reason;
}

}  // namespace platform
