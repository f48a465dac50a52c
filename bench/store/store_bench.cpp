#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 1000;  // about what a long-played save holds

// A store in its own temporary folder, filled with kKeys keys, removed afterwards.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = (fs::temp_directory_path() / "courier-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
    store_ = std::make_unique<platform::SqliteStore>(dir_ / "store.db");
    for (int i = 0; i < kKeys; ++i) {
      keys_.push_back("progress/level-" + std::to_string(i) + "/best");
      store_->SetInt(keys_.back(), i);
    }
  }
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;
  ~BenchStore() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  platform::SqliteStore& store() { return *store_; }
  const std::string& key(size_t i) const { return keys_[i % keys_.size()]; }

 private:
  fs::path dir_;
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

// Repetitions give the median over runs; checkpoints of the log fall inside the timed writes.
#define STORE_BENCH(fn) \
  BENCHMARK(fn)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true)
STORE_BENCH(BM_SetIntExistingKey);
STORE_BENCH(BM_SetIntNewKey);
STORE_BENCH(BM_GetIntPresent);
STORE_BENCH(BM_GetIntMissing);
STORE_BENCH(BM_HasKey);
STORE_BENCH(BM_All1000Keys);

}  // namespace

BENCHMARK_MAIN();
