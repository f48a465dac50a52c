#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/store/store.h"

namespace courier {

// Another store seen through this one, which calls `written` after each write that returned:
// a browser page copies the store's files to its lasting storage then.
class WatchedStore final : public platform::Store {
 public:
  WatchedStore(platform::Store& store, std::function<void()> written)
      : store_(store), written_(std::move(written)) {}

  [[nodiscard]] int32_t GetInt(std::string_view key, int32_t fallback) override {
    return store_.GetInt(key, fallback);
  }
  void SetInt(std::string_view key, int32_t value) override {
    store_.SetInt(key, value);
    written_();
  }
  [[nodiscard]] bool HasKey(std::string_view key) override { return store_.HasKey(key); }
  [[nodiscard]] std::vector<std::pair<std::string, int32_t>> All() override { return store_.All(); }

 private:
  platform::Store& store_;
  std::function<void()> written_;
};

}  // namespace courier
