#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/sqlite_store.h"
#include "tests/common/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 1000;  // about what a long-played save holds

// A store in its own temporary folder, filled with kKeys keys, removed afterwards.
class BenchStore {
 public:
  BenchStore() {
    store_ = std::make_unique<platform::SqliteStore>(dir_.path() / "store.db");
    for (int i = 0; i < kKeys; ++i) {
      keys_.push_back("progress/level-" + std::to_string(i) + "/best");
      store_->SetInt(keys_.back(), i);
    }
  }
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;
  ~BenchStore() = default;
  platform::SqliteStore& store() { return *store_; }
  const std::string& key(size_t i) const { return keys_[i % keys_.size()]; }

 private:
  courier::testing::TempDir dir_;  // first, so the store closes before the folder goes
  std::unique_ptr<platform::SqliteStore> store_;
  std::vector<std::string> keys_;
};

void BM_SetIntExistingKey(benchmark::State& state) {
  BenchStore b;
  int32_t i = 0;
  for (auto _ : state) {
    b.store().SetInt(b.key(static_cast<size_t>(i)), i);
    ++i;
  }
}

void BM_SetIntNewKey(benchmark::State& state) {
  BenchStore b;
  int32_t i = 0;
  std::string key;
  for (auto _ : state) {
    key = "new/" + std::to_string(i);
    b.store().SetInt(key, i++);
  }
}

void BM_GetIntPresent(benchmark::State& state) {
  BenchStore b;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(b.store().GetInt(b.key(i++), -1));
}

void BM_GetIntMissing(benchmark::State& state) {
  BenchStore b;
  const std::string key = "never/written";
  for (auto _ : state) benchmark::DoNotOptimize(b.store().GetInt(key, -1));
}

void BM_HasKey(benchmark::State& state) {
  BenchStore b;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(b.store().HasKey(b.key(i++)));
}

void BM_All1000Keys(benchmark::State& state) {
  BenchStore b;
  for (auto _ : state) benchmark::DoNotOptimize(b.store().All());
}

// A closed store file of `keys` keys named as the game names them, in its own folder.
class ClosedStore {
 public:
  explicit ClosedStore(int64_t keys) {
    platform::SqliteStore store(file());
    for (int64_t i = 0; i < keys; ++i) store.SetInt("Level" + std::to_string(i) + "Cleared", 1);
  }
  ClosedStore(const ClosedStore&) = delete;
  ClosedStore& operator=(const ClosedStore&) = delete;
  fs::path file() const { return dir_.path() / "store.db"; }

 private:
  courier::testing::TempDir dir_;
};

// The whole open of a store as the game does it at start-up, the full integrity check included.
void BM_OpenStore(benchmark::State& state) {
  ClosedStore closed(state.range(0));
  for (auto _ : state) platform::SqliteStore store(closed.file());
}

// One check alone on an open connection, to set the integrity check against the quick one.
void CheckPragma(benchmark::State& state, const char* sql) {
  ClosedStore closed(state.range(0));
  sqlite3* db = nullptr;
  if (sqlite3_open(closed.file().c_str(), &db) != SQLITE_OK) std::abort();
  for (auto _ : state) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  }
  sqlite3_close(db);
}
void BM_IntegrityCheck(benchmark::State& state) {
  CheckPragma(state, "PRAGMA integrity_check");
}
void BM_QuickCheck(benchmark::State& state) {
  CheckPragma(state, "PRAGMA quick_check");
}

// Repetitions give the median over runs; checkpoints of the log fall inside the timed writes.
#define STORE_BENCH(fn) \
  BENCHMARK(fn)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true)
STORE_BENCH(BM_SetIntExistingKey);
STORE_BENCH(BM_SetIntNewKey);
STORE_BENCH(BM_GetIntPresent);
STORE_BENCH(BM_GetIntMissing);
STORE_BENCH(BM_HasKey);
STORE_BENCH(BM_All1000Keys);
// About as many keys as a save of the game holds, then 10x and 100x.
STORE_BENCH(BM_OpenStore)->Arg(10)->Arg(100)->Arg(1000);
STORE_BENCH(BM_IntegrityCheck)->Arg(10)->Arg(100)->Arg(1000);
STORE_BENCH(BM_QuickCheck)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
