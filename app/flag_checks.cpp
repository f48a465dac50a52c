/*
 * Checks the text of a flag and answers with a sentence on what is wrong, or with an empty string
 * when the value will do. The number checks parse into a local that is dropped afterwards. The
 * path checks ask the file system once and judge that single answer.
 */
#include "app/flag_checks.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "app/parse_number.h"
#include "app/quoted_text.h"

namespace courier {

std::string WholeNumberProblem(const std::string& text, int64_t least, int64_t most) {
  int64_t n = 0;
  if (ParseWhole(text, n) && n >= least && n <= most) return "";
  // With a least of 1 the message says "positive": for 1 to 10, both "0" and "-5" get "must be a
  // positive whole number (at most 10)".
  if (least == 1) {
    return "must be a positive whole number (at most " + std::to_string(most) + "), not " +
           Quoted(text);
  }
  return "must be a whole number from " + std::to_string(least) + " to " + std::to_string(most) +
         ", not " + Quoted(text);
}

std::string Unsigned64Problem(const std::string& text) {
  uint64_t n = 0;
  if (ParseWhole(text, n)) return "";
  return "must be a whole number from 0 to " +
         std::to_string(std::numeric_limits<uint64_t>::max()) + ", not " + Quoted(text);
}

std::string SecondsProblem(const std::string& text, double most, bool zeroAllowed) {
  double s = 0;
  // Text that parses as nan or infinity stops at isfinite; 0 passes only with zeroAllowed.
  if (ParseWhole(text, s) && std::isfinite(s) && s <= most && s >= 0 && (s != 0 || zeroAllowed)) {
    return "";
  }
  // %g writes 600 as "600", where std::to_string would give "600.000000".
  char mostText[32];
  std::snprintf(mostText, sizeof mostText, "%g", most);
  return std::string(zeroAllowed ? "must be 0 or a positive number of seconds"
                                 : "must be a positive number of seconds") +
         " (at most " + mostText + "), not " + Quoted(text);
}

std::string ExistingFolderProblem(const std::string& text) {
  std::error_code error;
  const auto status = std::filesystem::status(text, error);
  if (!std::filesystem::exists(status)) return "Directory does not exist: " + text;
  if (!std::filesystem::is_directory(status)) return "Directory is actually a file: " + text;
  return "";
}

std::string ExistingFileProblem(const std::string& text) {
  std::error_code error;
  const auto status = std::filesystem::status(text, error);
  if (!std::filesystem::exists(status)) return "File does not exist: " + text;
  // Only a directory is refused, so a pipe or a device passes as a file.
  if (std::filesystem::is_directory(status)) return "File is actually a directory: " + text;
  return "";
}

}  // namespace courier
