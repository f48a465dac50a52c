// A store file of arbitrary bytes: opening it must give a usable store (the file as it was, or
// a fresh one with the damaged file set aside) or a reason, and a usable store must read back
// what it lists and keep a returned write across a reopen.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/store/sqlite_store.h"

namespace {

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "store fuzz: %s\n", what);
  std::abort();
}

void Exercise(const std::filesystem::path& file) {
  {
    platform::OpenStoreResult opened = platform::OpenStore(file);
    Require(opened.store || !opened.message.empty(), "no store and no reason");
    if (!opened.store) return;
    platform::Store& store = *opened.store;
    try {
      for (const auto& [key, value] : store.All()) {
        Require(store.HasKey(key), "a listed key is not there");
        Require(store.GetInt(key, value ^ 1) == value, "a listed value reads otherwise");
      }
      store.SetInt("fuzz", 42);
    } catch (const platform::StoreError&) {
      return;  // said, and nothing was returned as written
    }
  }
  platform::OpenStoreResult reopened = platform::OpenStore(file);
  if (!reopened.store) return;
  try {
    Require(reopened.store->GetInt("fuzz", 0) == 42 || !reopened.setAside.empty(),
            "a returned write was lost");
  } catch (const platform::StoreError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // COURIER_FUZZ_STORE_SEED=FILE writes a sound store to FILE, as a seed of the corpus.
  if (const char* seed = std::getenv("COURIER_FUZZ_STORE_SEED")) {
    platform::OpenStoreResult opened = platform::OpenStore(seed);
    Require(opened.store != nullptr, "cannot write the seed store");
    for (const char* key : {"level", "Cash", "Coins", "continueLevelnumber", "M1911"}) {
      opened.store->SetInt(key, static_cast<int32_t>(std::string(key).size()));
    }
    opened.store.reset();
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace courier::fuzz;
  const std::filesystem::path& dir = Scratch::Get().Fresh();
  WriteFile(dir / "store.db", data, size);
  Exercise(dir / "store.db");
  return 0;
}
