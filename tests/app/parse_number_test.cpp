/*
 * Runs the same texts through FloatFromChars and std::from_chars and compares error, stopping
 * point and value, then checks that ParseWhole accepts a number only when it fills the whole text.
 */
#include "app/parse_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The strtod reading used where the library has no floating-point from_chars must read what
// the library's from_chars reads, stop where it stops and fail where it fails.
template <class T>
void ExpectSameAsLibrary(const std::string& text) {
  SCOPED_TRACE(text);
  // Both start from the same value: from_chars leaves its output alone on failure, so the
  // comparison below also catches a fallback that writes to it.
  T ours = T(7), theirs = T(7);
  const char* end = text.data() + text.size();
  const std::from_chars_result a = courier::FloatFromChars(text.data(), end, ours);
  const std::from_chars_result b = std::from_chars(text.data(), end, theirs);
  EXPECT_EQ(a.ec, b.ec);
  EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data());
  if (std::isnan(theirs)) {
    EXPECT_TRUE(std::isnan(ours));
  } else {
    // Comparing bytes tells -0 from 0, which == would not. NaN is handled apart because its bits
    // may differ.
    EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof(T)), 0) << ours << " against " << theirs;
  }
}

TEST(ParseNumber, TheFallbackReadsFloatsAsTheLibraryDoes) {
  // "1e39" is too large for float but fits double, so the two types take different paths.
  const char* cases[] = {"1.5",  "-2.25", "1e3",      "0.1",   ".5",    "5.",     "-0",
                         "1.5x", "12 ",   "3.4e38",   "1e39",  "1e400", "-1e400", "inf",
                         "-inf", "nan",   "infinity", "abc",   "",      " 1",     "+1",
                         "-",    "--1",   "0x1p3",    "-0x10", "1e",    "1e+",    "2.5e-3z"};
  for (const char* text : cases) {
    ExpectSameAsLibrary<float>(text);
    ExpectSameAsLibrary<double>(text);
  }
}

TEST(ParseNumber, WholeTextOnly) {
  double d = 0;
  EXPECT_TRUE(courier::ParseWhole("2.5", d));
  EXPECT_EQ(d, 2.5);
  EXPECT_FALSE(courier::ParseWhole("2.5s", d));
  EXPECT_FALSE(courier::ParseWhole("", d));
  int i = 0;
  EXPECT_TRUE(courier::ParseWhole("-12", i));
  EXPECT_EQ(i, -12);
  EXPECT_FALSE(courier::ParseWhole("99999999999", i));
}

}  // namespace
