/*
 * Checks that a SqliteStore gives back exactly the int32 values and byte-string keys it was given,
 * through the open object and, in two of the tests, after the file is opened again. One table of
 * awkward keys and boundary values drives a parameterised test, which takes a single key from
 * absent to written to overwritten, and also feeds the test that holds them all in one store. The
 * tests with many keys use a std::map as the model, whose key order is the byte order All() must
 * return.
 */
#include "platform/store/sqlite_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"

namespace {

using courier::testing::TempDir;
using platform::SqliteStore;
using namespace std::string_literals;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct KeyValue {
  // Becomes part of the test's name, which must be unique and made of letters, digits and
  // underscores, so the key itself could not serve.
  const char* name;
  std::string key;
  int32_t value;
};

const KeyValue kKeyValues[] = {
    {"plain", "coins", 120},
    {"zero", "zero", 0},
    {"minus_one", "level/3/best", -1},
    {"int32_min", "lowest", kMin},
    {"int32_max", "highest", kMax},
    {"empty_key", "", 42},
    {"single_quote", "player's best", 7},
    {"double_quote", "say \"hi\"", 8},
    {"sql_in_key", "x'); DROP TABLE entries; --", 9},
    {"like_wildcards", "100%_done", 10},
    {"whitespace", " tab\there\nnewline ", 11},
    {"unicode", "r\xC3\xA9sultat \xE9\x8D\xB5 \xF0\x9F\x8F\x86", 12},
    {"embedded_nul", "nul\0inside"s, 13},
    {"long_key", std::string(4000, 'k'), 14},
};

class StoreKeyValue : public testing::TestWithParam<KeyValue> {};

TEST_P(StoreKeyValue, ReadsFallbackUntilWrittenThenTheLatestValueAlsoAfterReopening) {
  const KeyValue& c = GetParam();
  // Has to differ from the stored value, or a read that ignored the entry and returned the
  // fallback would pass.
  const int32_t fallback = c.value == 5 ? 6 : 5;
  const int32_t overwritten = ~c.value;  // swaps the int32 extremes, so they are tried both ways
  TempDir dir;
  const auto file = dir.path() / "store.db";
  {
    SqliteStore store(file);
    EXPECT_FALSE(store.HasKey(c.key));
    EXPECT_EQ(store.GetInt(c.key, fallback), fallback);
    // A second, different fallback shows that the read before it did not store the first one.
    EXPECT_EQ(store.GetInt(c.key, kMin), kMin);

    store.SetInt(c.key, c.value);
    EXPECT_TRUE(store.HasKey(c.key));
    EXPECT_EQ(store.GetInt(c.key, fallback), c.value);

    store.SetInt(c.key, overwritten);
    EXPECT_EQ(store.GetInt(c.key, fallback), overwritten);
    const std::vector<std::pair<std::string, int32_t>> one{{c.key, overwritten}};
    EXPECT_EQ(store.All(), one);
  }
  SqliteStore reopened(file);
  EXPECT_TRUE(reopened.HasKey(c.key));
  EXPECT_EQ(reopened.GetInt(c.key, fallback), overwritten);
}

INSTANTIATE_TEST_SUITE_P(Keys, StoreKeyValue, testing::ValuesIn(kKeyValues),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys that differ only by case, a trailing byte or bytes past a NUL must stay apart, and All()
// must order them by bytes (high UTF-8 bytes after ASCII), whatever order they were written in.
TEST(SqliteStore, KeepsNearlyEqualKeysApartAndListsThemOnceInByteOrder) {
  std::map<std::string, int32_t> expected;
  // Each key gets its own value, so mixed-up entries show: the table's 14 rows take -500 to -487
  // and the extra keys start at -486.
  int32_t next = -500;
  for (const KeyValue& c : kKeyValues) expected[c.key] = next++;
  for (const std::string& key : {"Coins"s, "coins "s, "coin"s, "nul"s, "nul\0"s, "\x7F"s,
                                 "\xC3\xA9"s, "A"s, "a"s, "0"s, "level/10/best"s}) {
    expected[key] = next++;
  }
  std::vector<std::pair<std::string, int32_t>> shuffled(expected.begin(), expected.end());
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(12345));

  TempDir dir;
  SqliteStore store(dir.path() / "store.db");
  for (const auto& [key, value] : shuffled) store.SetInt(key, value);

  for (const auto& [key, value] : expected) {
    EXPECT_EQ(store.GetInt(key, kMax), value) << "key \"" << key << '"';
  }
  const std::vector<std::pair<std::string, int32_t>> ordered(expected.begin(), expected.end());
  EXPECT_EQ(store.All(), ordered);
}

TEST(SqliteStore, ManyWritesAndOverwritesAreAllThereAfterReopening) {
  TempDir dir;
  const auto file = dir.path() / "store.db";
  std::map<std::string, int32_t> expected;
  {
    SqliteStore store(file);
    // The 2000 writes hit 700 keys, so key/0 to key/599 are written three times and the rest
    // twice; the largest value, 1999 * 1000003 = 1999005997, still fits in int32.
    for (int32_t i = 0; i < 2000; ++i) {
      const std::string key = "key/" + std::to_string(i % 700);
      store.SetInt(key, i * 1000003);
      expected[key] = i * 1000003;
    }
  }
  SqliteStore reopened(file);
  const std::vector<std::pair<std::string, int32_t>> ordered(expected.begin(), expected.end());
  EXPECT_EQ(reopened.All(), ordered);
}

}  // namespace
