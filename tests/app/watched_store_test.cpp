#include "app/watched_store.h"

#include <gtest/gtest.h>

#include "platform/store/sqlite_store.h"
#include "tests/common/temp_dir.h"

namespace {

// The page copies the store's files out when told of a write: told once per write that
// returned, after the value is in the file, and never for a write that failed.
TEST(WatchedStore, TellsOfEachWriteOnceItIsStoredAndNotOfAFailedOne) {
  courier::testing::TempDir dir;
  const auto file = dir.path() / "store.db";
  int told = 0;
  int32_t seen = -1;
  {
    platform::SqliteStore store(file);
    courier::WatchedStore watched(store, [&] {
      ++told;
      seen = store.GetInt("Cash", 0);
    });
    watched.SetInt("Cash", 35);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(seen, 35);
    EXPECT_EQ(watched.GetInt("Cash", 0), 35);
    EXPECT_TRUE(watched.HasKey("Cash"));
    EXPECT_EQ(watched.All().size(), 1u);
  }
  platform::SqliteStore reading(file, platform::SqliteStore::Access::ReadOnly);
  courier::WatchedStore watched(reading, [&] { ++told; });
  EXPECT_THROW(watched.SetInt("Cash", 1), platform::StoreError);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(watched.GetInt("Cash", 0), 35);
}

}  // namespace
