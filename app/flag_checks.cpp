/*
 * Builds CLI11 validators that parse a flag's text, test the number against its limits and return
 * an empty string to accept it or the rule with the quoted text to refuse it. Rules that depend on
 * limits are composed once and copied into the validator, which outlives the call that made it.
 */
#include "app/flag_checks.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "app/parse_number.h"
#include "app/quoted_text.h"

namespace courier {

CLI::Validator WholeNumber(int64_t least, int64_t most) {
  std::string rule;
  if (least == 1) {
    rule = "must be a positive whole number";
  } else {
    rule = "must be a whole number from " + std::to_string(least);
  }
  // The wording follows `least`: (1, 100) gives "must be a positive whole number (at most 100)",
  // (0, 100) gives "must be a whole number from 0 to 100".
  rule += least == 1 ? " (at most " + std::to_string(most) + ")" : " to " + std::to_string(most);
  return CLI::Validator(
      [least, most, rule](std::string& text) -> std::string {
        int64_t n = 0;
        if (!ParseWhole(text, n) || n < least || n > most) return rule + ", not " + Quoted(text);
        return "";
      },
      "INT");
}

CLI::Validator AnyUnsigned64() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        uint64_t n = 0;
        if (!ParseWhole(text, n)) {
          return "must be a whole number from 0 to " +
                 std::to_string(std::numeric_limits<uint64_t>::max()) + ", not " + Quoted(text);
        }
        return "";
      },
      "UINT");
}

CLI::Validator Seconds(double most, bool zeroAllowed) {
  char mostText[32];
  // %g keeps the limit short: 600 reads "600", where std::to_string would give "600.000000".
  std::snprintf(mostText, sizeof mostText, "%g", most);
  const std::string rule = std::string(zeroAllowed ? "must be 0 or a positive number of seconds"
                                                   : "must be a positive number of seconds") +
                           " (at most " + mostText + ")";
  return CLI::Validator(
      [most, zeroAllowed, rule](std::string& text) -> std::string {
        double s = 0;
        // The isfinite test is needed for nan, which compares false with every limit and would
        // pass the others.
        if (!ParseWhole(text, s) || !std::isfinite(s) || s > most || s < 0 ||
            (s == 0 && !zeroAllowed)) {
          return rule + ", not " + Quoted(text);
        }
        return "";
      },
      "SECONDS");
}

}  // namespace courier
